/*
 * Reads a quarter's results from QUODREL and stores one branch's IDX_GERAL in them.
 * CarregarTrimestre leaves its query open for others to read, LerIdxGeral copies the stored values
 * into a map, and GravarIdxGeral writes through a unit of work. IdxGeralGravado tells whether a
 * value read that way already equals what a write would store.
 */
#include "ResultadosCentral.h"

#include "TextoComando.h"
#include "data/Erros.h"
#include "data/UnidadeTrabalho.h"

namespace quodrel {

using central::Reiniciar;
using central::Texto;

ResultadosCentral::ResultadosCentral(TVumoIBDatabase& db) : db_(db), Tr_Premiacao(&db), Tr_Leitura(&db) {
    for (auto* q : {&Qry_Premiacao, &Qry_Leitura, &Qry_GKIV}) q->SetDatabase(&db);
    Qry_Premiacao.SetTransaction(&Tr_Premiacao);
    Qry_Leitura.SetTransaction(&Tr_Leitura);
    // The text is set once, here, and CarregarTrimestre only binds its parameters, so
    // Qry_Premiacao must not be given another statement.
    Texto(Qry_Premiacao, {"SELECT ", "QUODREL.*", "FROM QUODREL", "WHERE ",
                          "(QUODREL.TRIMESTRE =:xTRIMESTRE) AND (QUODREL.ANO =:xANO)", "ORDER BY QUODREL.FILIAL"});
}

void ResultadosCentral::CarregarTrimestre(int trimestre, int ano) {
    Tr_Premiacao.SetActive(false);
    Tr_Premiacao.SetActive(true);
    Qry_Premiacao.Close();
    Qry_Premiacao.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_Premiacao.ParamByName("xANO").AsInteger(ano);
    Qry_Premiacao.Open();
}

// Returns false only when the quarter is busy, whichever step of the unit reports it; any other
// error passes to the caller.
bool ResultadosCentral::GravarIdxGeral(int trimestre, int ano, const std::string& filial, double valor) {
    try {
        UnidadeTrabalho u(db_, trimestre, ano);
        u.Escrever([&] {
            Qry_GKIV.Close();
            Texto(Qry_GKIV, {"UPDATE QUODREL", "SET IDX_GERAL = :xGERAL",
                             "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO) AND (FILIAL =:xFILIAL)"});
            Qry_GKIV.ParamByName("xGERAL").AsFloat(valor);
            Qry_GKIV.ParamByName("xTRIMESTRE").AsInteger(trimestre);
            Qry_GKIV.ParamByName("xANO").AsInteger(ano);
            Qry_GKIV.ParamByName("xFILIAL").AsString(filial);
            u.Executar(Qry_GKIV);
        });
        u.Confirmar();
        return true;
    } catch (const EErroOcupado&) {
        // Nobody asked for this write: the ranking on screen stands, and the
        // next ranking of the quarter stores it.
        return false;
    }
}

std::map<std::string, std::optional<double>> ResultadosCentral::LerIdxGeral(int trimestre, int ano) {
    Reiniciar(Tr_Leitura);
    Qry_Leitura.Close();
    Texto(Qry_Leitura, {"SELECT FILIAL, IDX_GERAL FROM QUODREL", "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)"});
    Qry_Leitura.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_Leitura.ParamByName("xANO").AsInteger(ano);
    Qry_Leitura.Open();
    std::map<std::string, std::optional<double>> r;
    const TCampo& filial = Qry_Leitura.FieldByName("FILIAL");
    const TCampo& idx = Qry_Leitura.FieldByName("IDX_GERAL");
    // A branch with a NULL index is present with an empty optional, while one without a row is
    // absent from the map. Should a branch appear twice, the last row read wins.
    for (Qry_Leitura.First(); !Qry_Leitura.Eof(); Qry_Leitura.Next())
        r[filial.AsString()] = idx.IsNull() ? std::nullopt : std::optional<double>(idx.AsFloat());
    Qry_Leitura.Close();
    return r;
}

// The exact comparison works because valor first goes through RealGravado. Where a write keeps
// four decimals, 1/3 is stored as 0.3333 and would never equal the raw value. An empty gravado
// counts as not stored.
bool ResultadosCentral::IdxGeralGravado(std::optional<double> gravado, double valor) const {
    return gravado && *gravado == UnidadeTrabalho::RealGravado(db_, valor);
}

}  // namespace quodrel

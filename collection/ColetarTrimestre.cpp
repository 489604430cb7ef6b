#include "ColetarTrimestre.h"

#include <ctime>
#include <vector>

#include "FigurasFilial.h"
#include "data/Erros.h"

namespace quodrel {

Data HojeLocal() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return DataDe(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

namespace {

const char* const kCondicaoSalvar =
    "                         WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO = :xANO) AND (FILIAIS_PF.NOME = FILIAL))";

void TextoSalvar(TVumoIBQuery& q) {
    auto& s = q.SQL();
    s.BeginUpdate();
    s.Clear();
    s.Add("UPDATE FILIAIS_PF");
    s.Add("SET OBS_PREMIACAO     = (SELECT OBS FROM QUODREL");
    s.Add(std::string(kCondicaoSalvar) + ",");
    const char* colunas[] = {"    META_VENDA_BIKE   = (SELECT META_VENDA_BIKE FROM QUODREL",
                             "    META_VENDA_MOTO   = (SELECT META_VENDA_MOTO FROM QUODREL",
                             "    META_VENDA_BALCAO = (SELECT META_VENDA_BALCAO FROM QUODREL",
                             "    META_VENDA_GERAL  = (SELECT META_VENDA FROM QUODREL",
                             "    EXPECTATIVA_BIKE  = (SELECT EXPECTATIVA_BIKE FROM QUODREL",
                             "    EXPECTATIVA_MOTO  = (SELECT EXPECTATIVA_MOTO FROM QUODREL",
                             "    EXPECTATIVA_BALCAO= (SELECT EXPECTATIVA_BALCAO FROM QUODREL"};
    for (const char* c : colunas) {
        s.Add(c);
        s.Add(std::string(kCondicaoSalvar) + ",");
    }
    s.Add("    EXPECTATIVA_GERAL = (SELECT EXPECTATIVA_GERAL FROM QUODREL");
    s.Add(kCondicaoSalvar);
    s.EndUpdate();
}

void TextoExcluir(TVumoIBQuery& q) {
    q.SQL().BeginUpdate();
    q.SQL().Clear();
    q.SQL().Add("DELETE FROM QUODREL");
    q.SQL().Add("WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)");
    q.SQL().EndUpdate();
}

const char* const kColunasInsercao[] = {
    "TRIMESTRE_ATUAL_MOTO, TRIMESTRE_ATUAL_BALCAO, TRIMESTRE_ATUAL_GERAL, RENTABILIDADE,",
    "INADIMPLENCIA_TRIMESTRE, INADIMPLENCIA_ACUMULADA, CAPITAL_GIRO, DESPESAS, VARIEDADE,",
    "LINHAS, DEV_ITENS, DEV_PEDIDOS, DEV_TOTAL, PERDIDOS, ATUALIZADO, TRIMESTRE_ANTERIOR,",
    "TRIMESTRE_ANO_ANTERIOR, MEDIA_ANO_ANTERIOR, MEDIA_ANO_ATUAL, VENDA_TOTAL, ",
    "TRIMESTRE_ANO_ANTERIOR_BIKE, TRIMESTRE_ANO_ANTERIOR_MOTO, TRIMESTRE_ANO_ANTERIOR_BALCAO,",
    "PERDIDOS_ANTERIOR, CAPITAL_GIRO_ANTERIOR, TAAA_BIKE, TAAA_MOTO, TAAA_BALCAO, TAAA_GERAL,",
    "TRIMESTRE_ANTERIOR_BIKE, TRIMESTRE_ANTERIOR_MOTO, TRIMESTRE_ANTERIOR_BALCAO, VARIEDADE_ANTERIOR,",
    "LINHAS_ANTERIOR, ENDIV_QUELVA, ENDIV__VENCIDO_QUELVA)"};

// Each column name of a line written as a parameter: colon, x, the name.
std::string ComoParametros(const std::string& linha) {
    std::string r;
    size_t i = 0;
    while (i < linha.size()) {
        const char c = linha[i];
        if ((c >= 'A' && c <= 'Z') || c == '_') {
            size_t j = i;
            while (j < linha.size() && ((linha[j] >= 'A' && linha[j] <= 'Z') || linha[j] == '_')) ++j;
            r += ":x" + linha.substr(i, j - i);
            i = j;
        } else {
            r += c;
            ++i;
        }
    }
    return r;
}

void TextoInserir(TVumoIBQuery& q) {
    auto& s = q.SQL();
    s.BeginUpdate();
    s.Clear();
    s.Add("INSERT INTO QUODREL(TRIMESTRE, ANO, FILIAL, TRIMESTRE_ATUAL_BIKE,");
    for (const char* l : kColunasInsercao) s.Add(l);
    s.Add("VALUES(:xTRIMESTRE, :xANO, :xFILIAL, :xTRIMESTRE_ATUAL_BIKE,");
    for (const char* l : kColunasInsercao) s.Add(ComoParametros(l));
    s.EndUpdate();
}

void TextoRestaurar(TVumoIBQuery& q) {
    auto& s = q.SQL();
    s.BeginUpdate();
    s.Clear();
    s.Add("UPDATE QUODREL");
    s.Add("SET OBS               = (SELECT OBS_PREMIACAO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),");
    s.Add("    META_VENDA_BIKE   = (SELECT META_VENDA_BIKE FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),");
    s.Add("    META_VENDA_MOTO   = (SELECT META_VENDA_MOTO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),");
    s.Add("    META_VENDA_BALCAO = (SELECT META_VENDA_BALCAO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),");
    s.Add("    META_VENDA        = (SELECT META_VENDA_GERAL FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),");
    s.Add("    EXPECTATIVA_BIKE  = (SELECT EXPECTATIVA_BIKE FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),");
    s.Add("    EXPECTATIVA_MOTO  = (SELECT EXPECTATIVA_MOTO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),");
    s.Add("    EXPECTATIVA_BALCAO= (SELECT EXPECTATIVA_BALCAO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),");
    s.Add("    EXPECTATIVA_GERAL = (SELECT EXPECTATIVA_GERAL FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME))");
    s.Add("WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO = :xANO)");
    s.EndUpdate();
}

struct Filial {
    std::string nome, db, rentCusto;
    FigurasFilial figuras;
};

void Vincular(TVumoIBQuery& q, int trimestre, int ano, const Filial& f, Data hoje) {
    const FigurasFilial& v = f.figuras;
    auto& p = q.Params();
    size_t i = 0;
    auto inteiro = [&](int x) { p[i++].AsInteger(x); };
    auto real = [&](double x) { p[i++].AsFloat(x); };
    inteiro(trimestre);
    inteiro(ano);
    p[i++].AsString(f.nome);
    real(v.trimestreAtualBike);
    real(v.trimestreAtualMoto);
    real(v.trimestreAtualBalcao);
    real(v.trimestreAtualGeral);
    real(v.rentabilidade);
    real(v.inadimplenciaTrimestre);
    real(v.inadimplenciaAcumulada);
    real(v.capitalGiro);
    real(v.despesas);
    inteiro(v.variedade);
    inteiro(v.linhas);
    inteiro(v.devItens);
    inteiro(v.devPedidos);
    real(v.devTotal);  // the integer column takes the database's rounding
    real(v.perdidos);
    p[i++].AsDateTime(ParaDataHora(hoje));
    real(v.trimestreAnterior);
    real(v.trimestreAnoAnterior);
    real(v.mediaAnoAnterior);
    real(v.mediaAnoAtual);
    real(v.vendaTotal);
    real(v.trimestreAnoAnteriorBike);
    real(v.trimestreAnoAnteriorMoto);
    real(v.trimestreAnoAnteriorBalcao);
    real(v.perdidosAnterior);
    real(v.capitalGiroAnterior);
    real(v.taaaBike);
    real(v.taaaMoto);
    real(v.taaaBalcao);
    real(v.taaaGeral);
    real(v.trimestreAnteriorBike);
    real(v.trimestreAnteriorMoto);
    real(v.trimestreAnteriorBalcao);
    inteiro(v.variedadeAnterior);
    inteiro(v.linhasAnterior);
    real(v.endividamento);
    real(v.endividamentoVencido);
}

void Reiniciar(TVumoIBTransaction& tr) {
    if (tr.Active()) tr.Rollback();
    tr.StartTransaction();
}

void DefinirTrimestreEAno(TVumoIBQuery& q, int trimestre, int ano) {
    for (auto& p : q.Params()) {
        if (p.Name() == "xTRIMESTRE") p.AsInteger(trimestre);
        else if (p.Name() == "xANO") p.AsInteger(ano);
    }
}

// The error names the branch (and its database, which carries no password).
[[noreturn]] void RelancarComFilial(const Filial& f) {
    RelancarComPrefixo("Filial " + f.nome + " (" + f.db + "): ", TipoErro::Coleta);
}

}  // namespace

TColeta::TColeta(TVumoIBDatabase& central)
    : AIBKIV(central), Tr_GKIV(&central), Tr_Filiais(&central), Tr_GFiliais(&DBFiliais) {
    Qry_GKIV.SetDatabase(&central);
    Qry_GKIV.SetTransaction(&Tr_GKIV);
    Qry_Filiais.SetDatabase(&central);
    Qry_Filiais.SetTransaction(&Tr_Filiais);
    Qry_GFiliais.SetDatabase(&DBFiliais);
    Qry_GFiliais.SetTransaction(&Tr_GFiliais);
    DBFiliais.CaminhoIni = central.CaminhoIni;
}

void TColeta::ColetarTrimestre(int q, int y, const OpcoesColeta& opcoes) {
    const ValoresPeriodo periodo = CalcularPeriodo(q, y);
    const Data hoje = opcoes.hoje ? opcoes.hoje() : HojeLocal();

    // Reading: nothing of the central database changes yet.
    Reiniciar(Tr_Filiais);
    Qry_Filiais.Close();
    Qry_Filiais.SetSQL("SELECT * FROM FILIAIS_PF");
    Qry_Filiais.Open();
    std::vector<Filial> filiais;
    for (Qry_Filiais.First(); !Qry_Filiais.Eof(); Qry_Filiais.Next())
        filiais.push_back({Qry_Filiais.FieldByName("NOME").AsString(), Qry_Filiais.FieldByName("DB").AsString(),
                           Qry_Filiais.FieldByName("RENT_CUSTO").AsString(), {}});
    const int total = static_cast<int>(filiais.size());
    for (int i = 0; i < total; ++i) {
        Filial& f = filiais[static_cast<size_t>(i)];
        if (opcoes.progresso) opcoes.progresso(i + 1, total, f.nome);
        try {
            DBFiliais.SetConnected(false);
            DBFiliais.DatabaseName = f.db;
            DBFiliais.Params.Assign(AIBKIV.Params);
            DBFiliais.SetConnected(true);
            f.figuras = LerFigurasFilial(DBFiliais, Qry_GFiliais, Tr_GFiliais, periodo, f.rentCusto, hoje);
        } catch (...) {
            RelancarComFilial(f);
        }
        if (opcoes.processarMensagens) opcoes.processarMensagens();
    }

    // Writing.
    auto salvar = [&] {
        TextoSalvar(Qry_GKIV);
        DefinirTrimestreEAno(Qry_GKIV, q, y);
        Qry_GKIV.ExecSQL();
    };
    auto excluirEInserir = [&] {
        TextoExcluir(Qry_GKIV);
        Qry_GKIV.Params()[0].AsInteger(q);
        Qry_GKIV.Params()[1].AsInteger(y);
        Qry_GKIV.ExecSQL();
        TextoInserir(Qry_GKIV);
        for (const auto& f : filiais) {
            Vincular(Qry_GKIV, q, y, f, hoje);
            try {
                Qry_GKIV.ExecSQL();
            } catch (...) {
                RelancarComFilial(f);
            }
        }
    };
    auto restaurar = [&] {
        TextoRestaurar(Qry_GKIV);
        Qry_GKIV.ParamByName("xTRIMESTRE").AsInteger(q);
        Qry_GKIV.ParamByName("xANO").AsInteger(y);
        Qry_GKIV.ExecSQL();
    };

    AIBKIV.SetConnected(true);
    if (!AIBKIV.ModoServidorWeb()) {
        Reiniciar(Tr_GKIV);
        try {
            salvar();
            excluirEInserir();
            restaurar();
            Tr_GKIV.Commit();
        } catch (...) {
            if (Tr_GKIV.Active()) Tr_GKIV.TransacaoIsc().Abandonar();
            throw;
        }
    } else {
        // Each statement commits by itself here: the goals and observations go
        // back even when a write fails.
        salvar();
        try {
            excluirEInserir();
        } catch (...) {
            try {
                restaurar();
            } catch (...) {
            }
            throw;
        }
        restaurar();
    }
    if (opcoes.progresso) opcoes.progresso(0, total, "");
}

}  // namespace quodrel

#include "ColetaCentral.h"

#include <cmath>
#include <type_traits>
#include <variant>

#include "ComandosColeta.h"
#include "TextoComando.h"
#include "data/Erros.h"

namespace quodrel {

using central::DefinirTrimestreEAno;
using central::Reiniciar;
using central::Texto;

namespace {
// Where every statement commits by itself, the new rows are built where no
// reader looks and swapped in with single statements:
//   1. finish or discard what a cut run left (ConcluirTrocaInterrompida, then
//      the staged rows are deleted);
//   2. insert the new rows under the building marker (quarter and year negated);
//   3. save the live rows' goals, observations and expectations into FILIAIS_PF
//      and carry them onto the new rows;
//   4. mark the new rows complete (quarter −(q + 4));
//   5. delete the live rows and move the complete ones in.
// A cut before 5 leaves the live rows untouched (their goals too); a cut
// between 5's two statements leaves complete rows and none live, which the
// next run (or the next opening of the quarter) moves in. The goals are never
// saved from a quarter that lost its rows.
constexpr int MarcaConstrucao(int trimestre) { return -trimestre; }
constexpr int MarcaCompleta(int trimestre) { return -(trimestre + 4); }
}  // namespace

ColetaCentral::ColetaCentral(TVumoIBDatabase& db, HistoricoCentral& historico)
    : db_(db), historico_(historico), Tr_Filiais(&db) {
    Qry_Filiais.SetDatabase(&db);
    Qry_Filiais.SetTransaction(&Tr_Filiais);
    Qry_GKIV.SetDatabase(&db);
}

std::vector<FilialCadastro> ColetaCentral::LerCadastroFiliais() {
    Reiniciar(Tr_Filiais);
    Qry_Filiais.Close();
    Qry_Filiais.SetSQL("SELECT * FROM FILIAIS_PF");
    Qry_Filiais.Open();
    std::vector<FilialCadastro> filiais;
    for (Qry_Filiais.First(); !Qry_Filiais.Eof(); Qry_Filiais.Next())
        filiais.push_back({Qry_Filiais.FieldByName("NOME").AsString(), Qry_Filiais.FieldByName("DB").AsString(),
                           Qry_Filiais.FieldByName("RENT_CUSTO").AsString()});
    return filiais;
}

void ColetaCentral::GuardarLancamentosNasFiliais(UnidadeTrabalho& u, int trimestre, int ano) {
    Texto(Qry_GKIV, central::LinhasGuardarNasFiliais());
    DefinirTrimestreEAno(Qry_GKIV, trimestre, ano);
    u.Executar(Qry_GKIV);
}

void ColetaCentral::Excluir(UnidadeTrabalho& u, int trimestre, int ano) {
    Texto(Qry_GKIV, {"DELETE FROM QUODREL", "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)"});
    Qry_GKIV.Params()[0].AsInteger(trimestre);
    Qry_GKIV.Params()[1].AsInteger(ano);
    u.Executar(Qry_GKIV);
}

void ColetaCentral::Inserir(UnidadeTrabalho& u, int trimestre, int ano, const FilialColetada& f, Data hoje) {
    auto& p = Qry_GKIV.Params();
    size_t i = 0;
    for (const std::string_view c : central::ColunasInsercao()) {
        TParam& param = p[i++];
        if (c == "TRIMESTRE") param.AsInteger(trimestre);
        else if (c == "ANO") param.AsInteger(ano);
        else if (c == "FILIAL") param.AsString(f.cadastro.nome);
        else if (c == "ATUALIZADO") param.AsDateTime(ParaDataHora(hoje));
        else if (const ColunaFigura* fig = FiguraDaColuna(c))
            std::visit(
                [&](auto membro) {
                    if constexpr (std::is_same_v<decltype(membro), double FigurasFilial::*>)
                        param.AsFloat(f.figuras.*membro);
                    else
                        param.AsInteger(f.figuras.*membro);
                },
                fig->membro);
        else
            throw EErroColeta("Coluna sem figura na inserção: " + std::string(c));
    }
    try {
        u.Executar(Qry_GKIV);
    } catch (...) {
        RelancarComFilial(f.cadastro);
    }
}

void ColetaCentral::RestaurarLancamentosDasFiliais(UnidadeTrabalho& u, int trimestre, int ano) {
    Texto(Qry_GKIV, central::LinhasRestaurarDasFiliais());
    Qry_GKIV.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_GKIV.ParamByName("xANO").AsInteger(ano);
    u.Executar(Qry_GKIV);
}

void ColetaCentral::Mover(UnidadeTrabalho& u, int deTrimestre, int deAno, int paraTrimestre, int paraAno) {
    Texto(Qry_GKIV, {"UPDATE QUODREL", "SET TRIMESTRE = :xPARA_TRIMESTRE, ANO = :xPARA_ANO",
                     "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)"});
    Qry_GKIV.ParamByName("xPARA_TRIMESTRE").AsInteger(paraTrimestre);
    Qry_GKIV.ParamByName("xPARA_ANO").AsInteger(paraAno);
    Qry_GKIV.ParamByName("xTRIMESTRE").AsInteger(deTrimestre);
    Qry_GKIV.ParamByName("xANO").AsInteger(deAno);
    u.Executar(Qry_GKIV);
}

int ColetaCentral::Contar(int trimestre, int ano) {
    Reiniciar(Tr_Filiais);
    Qry_Filiais.Close();
    Texto(Qry_Filiais, {"SELECT COUNT(*) AS LINHAS FROM QUODREL", "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)"});
    Qry_Filiais.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_Filiais.ParamByName("xANO").AsInteger(ano);
    Qry_Filiais.Open();
    const int n = static_cast<int>(Qry_Filiais.FieldByName("LINHAS").AsInteger());
    Qry_Filiais.Close();
    return n;
}

bool ColetaCentral::MoverTrocaCompleta(UnidadeTrabalho& u, int q, int y) {
    if (Contar(MarcaCompleta(q), -y) == 0 || Contar(q, y) != 0) return false;
    Mover(u, MarcaCompleta(q), -y, q, y);
    return true;
}

bool ColetaCentral::ConcluirTrocaInterrompida(int q, int y) {
    UnidadeTrabalho u(db_, q, y);
    const bool movidas = u.Reparar([&] { return MoverTrocaCompleta(u, q, y); });
    u.Confirmar();
    return movidas;
}

void ColetaCentral::GravarColeta(int q, int y, const std::vector<FilialColetada>& filiais, Data hoje,
                                 double segundos, const std::function<void()>& antesDeCadaComando) {
    const auto antes = [&] {
        if (antesDeCadaComando) antesDeCadaComando();
    };
    UnidadeTrabalho u(db_, q, y);
    // Whole milliseconds: the text reads the same in every locale.
    const auto ms = static_cast<long long>(std::llround(segundos * 1000));
    const std::vector<MudancaHistorico> historico = {
        {std::string(kAcaoColeta), q, y, "", "FILIAIS", std::nullopt,
         std::to_string(filiais.size()) + " filiais; " + std::to_string(ms) + " ms"}};
    u.Escrever(
        [&] {
            antes();
            GuardarLancamentosNasFiliais(u, q, y);
            antes();
            Excluir(u, q, y);
            Texto(Qry_GKIV, central::LinhasInserir());
            for (const auto& f : filiais) {
                antes();
                Inserir(u, q, y, f, hoje);
            }
            antes();
            RestaurarLancamentosDasFiliais(u, q, y);
        },
        {.passoAPasso = [&] { GravarPassoAPasso(u, q, y, filiais, hoje, antes); }});
    u.Registrar([&] { historico_.Registrar(u, historico); }, "A coleta foi gravada");
    u.Confirmar(antes);
}

void ColetaCentral::GravarPassoAPasso(UnidadeTrabalho& u, int q, int y, const std::vector<FilialColetada>& filiais,
                                      Data hoje, const std::function<void()>& antes) {
    const int construcao = MarcaConstrucao(q), completa = MarcaCompleta(q);
    antes();
    MoverTrocaCompleta(u, q, y);
    Excluir(u, completa, -y);
    Excluir(u, construcao, -y);
    try {
        Texto(Qry_GKIV, central::LinhasInserir());
        for (const auto& f : filiais) {
            antes();
            Inserir(u, construcao, -y, f, hoje);
        }
        antes();
    } catch (...) {
        // The live rows were never touched; the half-built ones go.
        try {
            Excluir(u, construcao, -y);
        } catch (...) {
        }
        throw;
    }
    GuardarLancamentosNasFiliais(u, q, y);
    RestaurarLancamentosDasFiliais(u, construcao, -y);
    Mover(u, construcao, -y, completa, -y);
    Excluir(u, q, y);
    Mover(u, completa, -y, q, y);
}

}  // namespace quodrel

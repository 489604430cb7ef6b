#include "BancoCentral.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "collection/FigurasFilial.h"
#include "data/Erros.h"
#include "data/GuardaEscrita.h"
#include "data/Utilitarios.h"
#include "scoring/Catalogo.h"

namespace quodrel {

namespace {

void Texto(TVumoIBQuery& q, std::initializer_list<std::string> linhas) {
    auto& s = q.SQL();
    s.BeginUpdate();
    s.Clear();
    for (const auto& l : linhas) s.Add(l);
    s.EndUpdate();
}

void DefinirTrimestreEAno(TVumoIBQuery& q, int trimestre, int ano) {
    for (auto& p : q.Params()) {
        if (p.Name() == "xTRIMESTRE") p.AsInteger(trimestre);
        else if (p.Name() == "xANO") p.AsInteger(ano);
    }
}

void Reiniciar(TVumoIBTransaction& tr) {
    if (tr.Active()) tr.Rollback();
    tr.StartTransaction();
}

// ---- the collection's statements ------------------------------------------------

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

// The insert's columns line by line, each line ended as the statement has
// always been written; the parameters repeat the layout, each named :x and
// the column. The values come from the branch's figures, by column.
struct LinhaInsercao {
    std::vector<std::string_view> colunas;
    std::string_view fim;
};
const std::array<LinhaInsercao, 9>& LinhasInsercao() {
    static const std::array<LinhaInsercao, 9> l = {{
        {{"TRIMESTRE", "ANO", "FILIAL", "TRIMESTRE_ATUAL_BIKE"}, ","},
        {{"TRIMESTRE_ATUAL_MOTO", "TRIMESTRE_ATUAL_BALCAO", "TRIMESTRE_ATUAL_GERAL", "RENTABILIDADE"}, ","},
        {{"INADIMPLENCIA_TRIMESTRE", "INADIMPLENCIA_ACUMULADA", "CAPITAL_GIRO", "DESPESAS", "VARIEDADE"}, ","},
        {{"LINHAS", "DEV_ITENS", "DEV_PEDIDOS", "DEV_TOTAL", "PERDIDOS", "ATUALIZADO", "TRIMESTRE_ANTERIOR"}, ","},
        {{"TRIMESTRE_ANO_ANTERIOR", "MEDIA_ANO_ANTERIOR", "MEDIA_ANO_ATUAL", "VENDA_TOTAL"}, ", "},
        {{"TRIMESTRE_ANO_ANTERIOR_BIKE", "TRIMESTRE_ANO_ANTERIOR_MOTO", "TRIMESTRE_ANO_ANTERIOR_BALCAO"}, ","},
        {{"PERDIDOS_ANTERIOR", "CAPITAL_GIRO_ANTERIOR", "TAAA_BIKE", "TAAA_MOTO", "TAAA_BALCAO", "TAAA_GERAL"}, ","},
        {{"TRIMESTRE_ANTERIOR_BIKE", "TRIMESTRE_ANTERIOR_MOTO", "TRIMESTRE_ANTERIOR_BALCAO", "VARIEDADE_ANTERIOR"},
         ","},
        {{"LINHAS_ANTERIOR", "ENDIV_QUELVA", "ENDIV__VENCIDO_QUELVA"}, ")"},
    }};
    return l;
}

void TextoInserir(TVumoIBQuery& q) {
    auto linha = [](const LinhaInsercao& l, std::string_view antes, std::string_view prefixo) {
        std::string r(antes);
        for (size_t i = 0; i < l.colunas.size(); ++i) {
            if (i) r += ", ";
            r += prefixo;
            r += l.colunas[i];
        }
        return r + std::string(l.fim);
    };
    auto& s = q.SQL();
    s.BeginUpdate();
    s.Clear();
    const auto& ls = LinhasInsercao();
    for (size_t i = 0; i < ls.size(); ++i) s.Add(linha(ls[i], i == 0 ? "INSERT INTO QUODREL(" : "", ""));
    for (size_t i = 0; i < ls.size(); ++i) s.Add(linha(ls[i], i == 0 ? "VALUES(" : "", ":x"));
    s.EndUpdate();
}

void TextoRestaurar(TVumoIBQuery& q) {
    Texto(q, {"UPDATE QUODREL",
              "SET OBS               = (SELECT OBS_PREMIACAO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
              "    META_VENDA_BIKE   = (SELECT META_VENDA_BIKE FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
              "    META_VENDA_MOTO   = (SELECT META_VENDA_MOTO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
              "    META_VENDA_BALCAO = (SELECT META_VENDA_BALCAO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
              "    META_VENDA        = (SELECT META_VENDA_GERAL FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
              "    EXPECTATIVA_BIKE  = (SELECT EXPECTATIVA_BIKE FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
              "    EXPECTATIVA_MOTO  = (SELECT EXPECTATIVA_MOTO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
              "    EXPECTATIVA_BALCAO= (SELECT EXPECTATIVA_BALCAO FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME)),",
              "    EXPECTATIVA_GERAL = (SELECT EXPECTATIVA_GERAL FROM FILIAIS_PF WHERE (QUODREL.FILIAL = NOME))",
              "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO = :xANO)"});
}

// In the web-server mode every statement commits by itself, so the new rows
// are built where no reader looks and swapped in with single statements:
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

TBancoCentral::TBancoCentral(TVumoIBDatabase& db)
    : AIBKIV(db), Tr_Premiacao(&db), Tr_Indices(&db), Tr_Pesos(&db), Tr_GKIV(&db), Tr_Filiais(&db), Tr_Graficos(&db) {
    for (auto* q : {&Qry_Premiacao, &Qry_Indices, &Qry_Pesos, &Qry_GKIV, &Qry_Filiais, &Qry_Historico, &Qry_Graficos})
        q->SetDatabase(&db);
    Qry_Historico.SetTransaction(&Tr_GKIV);
    Qry_Premiacao.SetTransaction(&Tr_Premiacao);
    Qry_Indices.SetTransaction(&Tr_Indices);
    Qry_Pesos.SetTransaction(&Tr_Pesos);
    Qry_GKIV.SetTransaction(&Tr_GKIV);
    Qry_Filiais.SetTransaction(&Tr_Filiais);
    Qry_Graficos.SetTransaction(&Tr_Graficos);
    Texto(Qry_Premiacao, {"SELECT ", "QUODREL.*", "FROM QUODREL", "WHERE ",
                          "(QUODREL.TRIMESTRE =:xTRIMESTRE) AND (QUODREL.ANO =:xANO)", "ORDER BY QUODREL.FILIAL"});
}

void TBancoCentral::AbrirDoTrimestre(TVumoIBQuery& q, TVumoIBTransaction& tr, std::string_view tabela, int trimestre,
                                     int ano) {
    tr.SetActive(false);
    tr.SetActive(true);
    q.Close();
    Texto(q, {"SELECT * FROM " + std::string(tabela), "WHERE ", "(TRIMESTRE =:XTRIMESTRE) AND (ANO =:XANO)"});
    q.ParamByName("XTRIMESTRE").AsInteger(trimestre);
    q.ParamByName("XANO").AsInteger(ano);
    q.Open();
    q.First();
}

void TBancoCentral::CarregarIndices(TParametrosTrimestre& p, int trimestre, int ano) {
    auto& q = Qry_Indices;
    AbrirDoTrimestre(q, Tr_Indices, "CONFIG_QUODREL", trimestre, ano);
    const TCampo& campo = q.FieldByName("CAMPO");
    for (size_t k = 0; k < kChavesLimites.size(); ++k) {
        const std::string_view chave = kChavesLimites[k];
        bool achou = false;
        for (q.First(); !q.Eof(); q.Next()) {
            if (!campo.IsNull() && campo.AsString() == chave) {
                achou = true;
                break;
            }
        }
        if (!achou) continue;
        auto& l = p.limites[k];
        l.AZUL = q.FieldByName("AZUL").AsFloat();
        l.VERDE1 = q.FieldByName("VERDE1").AsFloat();
        l.VERDE2 = q.FieldByName("VERDE2").AsFloat();
        l.AMARELO1 = q.FieldByName("AMARELO1").AsFloat();
        l.AMARELO2 = q.FieldByName("AMARELO2").AsFloat();
        l.VERMELHO = q.FieldByName("VERMELHO").AsFloat();
        const int m = chave == "VARIEDADE" ? 0 : chave == "LINHAS" ? 1 : -1;
        if (m >= 0)
            for (int i = 0; i < 5; ++i)
                p.modificadores[static_cast<size_t>(m)][static_cast<size_t>(i)] =
                    q.FieldByName("MODIFICADOR" + std::to_string(i + 1)).AsFloat();
    }
    q.First();
}

void TBancoCentral::CarregarPesos(TParametrosTrimestre& p, int trimestre, int ano) {
    auto& q = Qry_Pesos;
    AbrirDoTrimestre(q, Tr_Pesos, "PESOS_QUODREL", trimestre, ano);
    for (int i = 0; i < 17; ++i) {
        p.peso[static_cast<size_t>(i)] = q.FieldByName("PESO" + std::to_string(i + 1)).AsFloat();
        p.salario[static_cast<size_t>(i)] = q.FieldByName("SALARIO" + std::to_string(i + 1)).AsFloat();
    }
    for (int i = 0; i < 4; ++i)
        p.variacao[static_cast<size_t>(i)] = q.FieldByName("VARIACAO" + std::to_string(i + 1)).AsFloat();
}

void TBancoCentral::AbrirResultados(int trimestre, int ano) {
    Tr_Premiacao.SetActive(false);
    Tr_Premiacao.SetActive(true);
    Qry_Premiacao.Close();
    Qry_Premiacao.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_Premiacao.ParamByName("xANO").AsInteger(ano);
    Qry_Premiacao.Open();
}

void TBancoCentral::AbrirGraficos(int anoInicial) {
    Tr_Graficos.SetActive(false);
    Tr_Graficos.SetActive(true);
    Qry_Graficos.Close();
    // The year is a number the module computed, never text from outside.
    Texto(Qry_Graficos, {"select * from quodrel", "where ano >= " + std::to_string(anoInicial),
                         "order by ano, trimestre, filial"});
    Qry_Graficos.Open();
    Qry_Graficos.First();
}

void TBancoCentral::GravarIdxGeral(int trimestre, int ano, const std::string& filial, double valor) {
    Tr_GKIV.SetActive(false);
    GuardaEscrita guarda(Tr_GKIV);
    Qry_GKIV.Close();
    Texto(Qry_GKIV, {"UPDATE QUODREL", "SET IDX_GERAL = :xGERAL",
                     "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO) AND (FILIAL =:xFILIAL)"});
    Qry_GKIV.ParamByName("xGERAL").AsFloat(valor);
    Qry_GKIV.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_GKIV.ParamByName("xANO").AsInteger(ano);
    Qry_GKIV.ParamByName("xFILIAL").AsString(filial);
    Qry_GKIV.ExecSQL();
    guarda.Confirmar();
}

std::map<std::string, std::optional<double>> TBancoCentral::LerIdxGeral(int trimestre, int ano) {
    Reiniciar(Tr_Filiais);
    Qry_Filiais.Close();
    Texto(Qry_Filiais, {"SELECT FILIAL, IDX_GERAL FROM QUODREL", "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)"});
    Qry_Filiais.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_Filiais.ParamByName("xANO").AsInteger(ano);
    Qry_Filiais.Open();
    std::map<std::string, std::optional<double>> r;
    const TCampo& filial = Qry_Filiais.FieldByName("FILIAL");
    const TCampo& idx = Qry_Filiais.FieldByName("IDX_GERAL");
    for (Qry_Filiais.First(); !Qry_Filiais.Eof(); Qry_Filiais.Next())
        r[filial.AsString()] = idx.IsNull() ? std::nullopt : std::optional<double>(idx.AsFloat());
    Qry_Filiais.Close();
    return r;
}

bool TBancoCentral::IdxGeralGravado(std::optional<double> gravado, double valor) const {
    if (!gravado) return false;
    if (AIBKIV.ModoServidorWeb()) return *gravado == std::strtod(FloatParaTextoSQL(valor).c_str(), nullptr);
    return *gravado == valor;
}

std::vector<FilialCadastro> TBancoCentral::LerCadastroFiliais() {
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

void TBancoCentral::SalvarMetas(int trimestre, int ano) {
    TextoSalvar(Qry_GKIV);
    DefinirTrimestreEAno(Qry_GKIV, trimestre, ano);
    Qry_GKIV.ExecSQL();
}

void TBancoCentral::Excluir(int trimestre, int ano) {
    Texto(Qry_GKIV, {"DELETE FROM QUODREL", "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)"});
    Qry_GKIV.Params()[0].AsInteger(trimestre);
    Qry_GKIV.Params()[1].AsInteger(ano);
    Qry_GKIV.ExecSQL();
}

void TBancoCentral::Inserir(int trimestre, int ano, const FilialColetada& f, Data hoje) {
    auto& p = Qry_GKIV.Params();
    size_t i = 0;
    for (const auto& linha : LinhasInsercao())
        for (const std::string_view c : linha.colunas) {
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
        Qry_GKIV.ExecSQL();
    } catch (...) {
        RelancarComFilial(f.cadastro);
    }
}

void TBancoCentral::Restaurar(int trimestre, int ano) {
    TextoRestaurar(Qry_GKIV);
    Qry_GKIV.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_GKIV.ParamByName("xANO").AsInteger(ano);
    Qry_GKIV.ExecSQL();
}

void TBancoCentral::Mover(int deTrimestre, int deAno, int paraTrimestre, int paraAno) {
    Texto(Qry_GKIV, {"UPDATE QUODREL", "SET TRIMESTRE = :xPARA_TRIMESTRE, ANO = :xPARA_ANO",
                     "WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO)"});
    Qry_GKIV.ParamByName("xPARA_TRIMESTRE").AsInteger(paraTrimestre);
    Qry_GKIV.ParamByName("xPARA_ANO").AsInteger(paraAno);
    Qry_GKIV.ParamByName("xTRIMESTRE").AsInteger(deTrimestre);
    Qry_GKIV.ParamByName("xANO").AsInteger(deAno);
    Qry_GKIV.ExecSQL();
}

int TBancoCentral::Contar(int trimestre, int ano) {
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

bool TBancoCentral::ConcluirTrocaInterrompida(int q, int y) {
    if (!AIBKIV.ModoServidorWeb()) return false;
    if (Contar(MarcaCompleta(q), -y) == 0 || Contar(q, y) != 0) return false;
    Mover(MarcaCompleta(q), -y, q, y);
    return true;
}

void TBancoCentral::GravarColeta(int q, int y, const std::vector<FilialColetada>& filiais, Data hoje,
                                 double segundos, const std::function<void()>& antesDeCadaComando) {
    const auto antes = [&] {
        if (antesDeCadaComando) antesDeCadaComando();
    };
    AIBKIV.SetConnected(true);
    // Whole milliseconds: the text reads the same in every locale.
    const auto ms = static_cast<long long>(std::llround(segundos * 1000));
    const std::vector<MudancaHistorico> historico = {
        {std::string(kAcaoColeta), q, y, "", "FILIAIS", std::nullopt,
         std::to_string(filiais.size()) + " filiais; " + std::to_string(ms) + " ms"}};
    if (AIBKIV.ModoServidorWeb()) {
        GravarColetaPeloServidorWeb(q, y, filiais, hoje, antes);
        // Statements travel one at a time: the record follows the change.
        try {
            RegistrarHistorico(historico);
        } catch (...) {
            RelancarComPrefixo("A coleta foi gravada, mas o histórico de alterações não: ", TipoErro::ServidorWeb);
        }
        return;
    }
    GuardaEscrita guarda(Tr_GKIV);
    antes();
    SalvarMetas(q, y);
    antes();
    Excluir(q, y);
    TextoInserir(Qry_GKIV);
    for (const auto& f : filiais) {
        antes();
        Inserir(q, y, f, hoje);
    }
    antes();
    Restaurar(q, y);
    RegistrarHistorico(historico);
    antes();
    guarda.Confirmar();
}

bool TBancoCentral::HistoricoAtivo() {
    AIBKIV.SetConnected(true);
    if (historicoAtivo_ && historicoDe_ == AIBKIV.DatabaseName) return *historicoAtivo_;
    Reiniciar(Tr_Filiais);
    Qry_Filiais.Close();
    Texto(Qry_Filiais, {"SELECT COUNT(*) AS N FROM RDB$RELATIONS", "WHERE RDB$RELATION_NAME = 'QUODREL_HISTORICO'"});
    Qry_Filiais.Open();
    historicoAtivo_ = Qry_Filiais.FieldByName("N").AsInteger() > 0;
    historicoDe_ = AIBKIV.DatabaseName;
    Qry_Filiais.Close();
    return *historicoAtivo_;
}

void TBancoCentral::RegistrarHistorico(const std::vector<MudancaHistorico>& mudancas) {
    if (mudancas.empty() || !HistoricoAtivo()) return;
    Texto(Qry_Historico,
          {"INSERT INTO QUODREL_HISTORICO",
           "(ID, MOMENTO, USUARIO, ESTACAO, ACAO, TRIMESTRE, ANO, CHAVE, COLUNA, VALOR_ANTERIOR, VALOR_NOVO)",
           "VALUES (NEXT VALUE FOR GEN_QUODREL_HISTORICO, CURRENT_TIMESTAMP, :xUSUARIO, :xESTACAO, :xACAO,",
           "        :xTRIMESTRE, :xANO, :xCHAVE, :xCOLUNA, :xANTERIOR, :xNOVO)"});
    auto texto = [&](const char* nome, const std::optional<std::string>& v) {
        TParam& p = Qry_Historico.ParamByName(nome);
        if (v) p.AsString(*v);
        else p.Clear();
    };
    for (const MudancaHistorico& m : mudancas) {
        texto("xUSUARIO", Usuario);
        texto("xESTACAO", Estacao);
        texto("xACAO", m.acao);
        TParam& t = Qry_Historico.ParamByName("xTRIMESTRE");
        TParam& a = Qry_Historico.ParamByName("xANO");
        if (m.trimestre) t.AsInteger(m.trimestre);
        else t.Clear();
        if (m.ano) a.AsInteger(m.ano);
        else a.Clear();
        texto("xCHAVE", m.chave.empty() ? std::nullopt : std::optional(m.chave));
        texto("xCOLUNA", m.coluna.empty() ? std::nullopt : std::optional(m.coluna));
        texto("xANTERIOR", m.anterior);
        texto("xNOVO", m.novo);
        Qry_Historico.ExecSQL();
    }
}

std::vector<LinhaHistorico> TBancoCentral::LerHistorico(const FiltroHistorico& f) {
    Reiniciar(Tr_Filiais);
    Qry_Filiais.Close();
    std::vector<std::string> linhas = {"SELECT * FROM QUODREL_HISTORICO", "WHERE (ID > 0)"};
    if (f.trimestre) linhas.emplace_back("AND (TRIMESTRE = :xTRIMESTRE)");
    if (f.ano) linhas.emplace_back("AND (ANO = :xANO)");
    if (!f.filial.empty()) linhas.emplace_back("AND (CHAVE = :xFILIAL)");
    if (!f.acao.empty()) linhas.emplace_back("AND (ACAO = :xACAO)");
    linhas.emplace_back("ORDER BY MOMENTO DESC, ID DESC");
    auto& s = Qry_Filiais.SQL();
    s.BeginUpdate();
    s.Clear();
    for (const auto& l : linhas) s.Add(l);
    s.EndUpdate();
    if (f.trimestre) Qry_Filiais.ParamByName("xTRIMESTRE").AsInteger(f.trimestre);
    if (f.ano) Qry_Filiais.ParamByName("xANO").AsInteger(f.ano);
    if (!f.filial.empty()) Qry_Filiais.ParamByName("xFILIAL").AsString(f.filial);
    if (!f.acao.empty()) Qry_Filiais.ParamByName("xACAO").AsString(f.acao);
    Qry_Filiais.Open();
    std::vector<LinhaHistorico> r;
    auto opcional = [&](const char* campo) -> std::optional<std::string> {
        const TCampo& c = Qry_Filiais.FieldByName(campo);
        if (c.IsNull()) return std::nullopt;
        return c.AsString();
    };
    auto inteiro = [&](const char* campo) -> std::optional<int> {
        const TCampo& c = Qry_Filiais.FieldByName(campo);
        if (c.IsNull()) return std::nullopt;
        return c.AsInteger();
    };
    for (Qry_Filiais.First(); !Qry_Filiais.Eof(); Qry_Filiais.Next())
        r.push_back({Qry_Filiais.FieldByName("ID").AsLargeInt(), Qry_Filiais.FieldByName("MOMENTO").AsDateTime(),
                     Qry_Filiais.FieldByName("USUARIO").AsString(), Qry_Filiais.FieldByName("ESTACAO").AsString(),
                     Qry_Filiais.FieldByName("ACAO").AsString(), inteiro("TRIMESTRE"), inteiro("ANO"),
                     Qry_Filiais.FieldByName("CHAVE").AsString(), Qry_Filiais.FieldByName("COLUNA").AsString(),
                     opcional("VALOR_ANTERIOR"), opcional("VALOR_NOVO")});
    Qry_Filiais.Close();
    return r;
}

void TBancoCentral::GravarColetaPeloServidorWeb(int q, int y, const std::vector<FilialColetada>& filiais, Data hoje,
                                                const std::function<void()>& antes) {
    const int construcao = MarcaConstrucao(q), completa = MarcaCompleta(q);
    antes();
    ConcluirTrocaInterrompida(q, y);
    Excluir(completa, -y);
    Excluir(construcao, -y);
    try {
        TextoInserir(Qry_GKIV);
        for (const auto& f : filiais) {
            antes();
            Inserir(construcao, -y, f, hoje);
        }
        antes();
    } catch (...) {
        // The live rows were never touched; the half-built ones go.
        try {
            Excluir(construcao, -y);
        } catch (...) {
        }
        throw;
    }
    SalvarMetas(q, y);
    Restaurar(construcao, -y);
    Mover(construcao, -y, completa, -y);
    Excluir(q, y);
    Mover(completa, -y, q, y);
}

}  // namespace quodrel

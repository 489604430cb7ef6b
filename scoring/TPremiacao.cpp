/*
 * Captions the results dataset, loads a quarter's parameters, opens its rows, ranks them and adds
 * them up. The parameter set is held by reference and read by the OnCalcFields handler while rows
 * are scored, so CarregarParametros has to run before AbrirResultados. The four queries work on
 * four transactions, which lets the ranking commit through Tr_GKIV without ending the transaction
 * the open results were read in. SomarResumo takes the scored dataset and the same parameters, and
 * counts an award only where the concept reaches blue.
 */
#include "TPremiacao.h"

#include "CarregarParametros.h"

#include "data/TVumoIBDatabase.h"
#include "data/Texto.h"
#include "schema/Colunas.h"

namespace quodrel {

namespace {
constexpr const char* kMoeda = "#,###,###,##0.00";
constexpr const char* kPercentual = "#,###,###,##0.00 %";

// One dataset field with its caption and display format. The members point at string literals, so
// the tables below own no memory.
struct Rotulo {
    std::string_view campo;
    const char* rotulo;
    const char* formato;
};
// Names have to match the columns of QUODREL letter for letter, the double underscore of
// ENDIV__VENCIDO_QUELVA included. DefinirCamposPremiacao declares the fields in this order.
constexpr Rotulo kRotulosArmazenados[] = {
    {"FILIAL", "Loja", ""}, {"TRIMESTRE_ATUAL_GERAL", "Tri. Geral", kMoeda},
    {"TRIMESTRE_ATUAL_BIKE", "Tri. Bike", kMoeda}, {"TRIMESTRE_ATUAL_MOTO", "Tri. Moto", kMoeda},
    {"TRIMESTRE_ATUAL_BALCAO", "Tri. Balcão", kMoeda}, {"RENTABILIDADE", "Rentab.", kMoeda},
    {"INADIMPLENCIA_TRIMESTRE", "I. Trim.", kMoeda}, {"INADIMPLENCIA_ACUMULADA", "I. Acum.", kMoeda},
    {"CAPITAL_GIRO", "C. Giro", kMoeda}, {"DESPESAS", "Despesas", kMoeda}, {"VARIEDADE", "Varied.", ""},
    {"LINHAS", "Linhas", ""}, {"DEV_ITENS", "D.Itens", ""}, {"DEV_PEDIDOS", "D.Ped.", ""},
    {"DEV_TOTAL", "D.Total", kMoeda}, {"TRIMESTRE", "Trimestre", ""}, {"ANO", "Ano", ""},
    {"ATUALIZADO", "Atualizado", ""}, {"OBS", "Obs", ""}, {"PERDIDOS", "Perdidos", kMoeda},
    {"TRIMESTRE_ANTERIOR", "T.A.G.", kMoeda}, {"TRIMESTRE_ANO_ANTERIOR", "T.A.A.G.", kMoeda},
    {"META_VENDA_BIKE", "M. Est.(B)", kMoeda}, {"META_VENDA_MOTO", "M. Est.(M)", kMoeda},
    {"META_VENDA_BALCAO", "M. Est.(V)", kMoeda}, {"META_VENDA", "M. Est.(G)", kMoeda},
    {"TRIMESTRE_ANO_ANTERIOR_BIKE", "T.A.A.B.", kMoeda}, {"TRIMESTRE_ANO_ANTERIOR_MOTO", "T.A.A.M.", kMoeda},
    {"TRIMESTRE_ANO_ANTERIOR_BALCAO", "T.A.A.V.", kMoeda}, {"TAAA_BIKE", "T.A.A.A.B.", kMoeda},
    {"TAAA_MOTO", "T.A.A.A.M.", kMoeda}, {"TAAA_BALCAO", "T.A.A.A.V.", kMoeda},
    {"TAAA_GERAL", "T.A.A.A.G.", kMoeda}, {"TRIMESTRE_ANTERIOR_BIKE", "T.A.B.", kMoeda},
    {"TRIMESTRE_ANTERIOR_MOTO", "T.A.M.", kMoeda}, {"TRIMESTRE_ANTERIOR_BALCAO", "T.A.V.", kMoeda},
    {"ENDIV_QUELVA", "E.Quelva", kMoeda}, {"ENDIV__VENCIDO_QUELVA", "E.V.Quelva", kMoeda},
    {"FOLHA_FATURAMENTO", "Folha/Fat", kMoeda}, {"FATURAMENTO_FUNC", "Fat/Func", kMoeda},
};

// Fields filled by the calculation and not by the query. Many share a caption with the stored
// column they belong to: CDESPESAS and DESPESAS both read "Despesas", so a caption does not
// identify a field.
constexpr Rotulo kRotulosCalculados[] = {
    {"Posicao", "Pos.", ""},
    {"CTRIMESTRE_ATUAL_GERAL", "Tri. Geral", kMoeda}, {"CTRIMESTRE_ATUAL_BIKE", "Tri. Bike", kMoeda},
    {"CTRIMESTRE_ATUAL_MOTO", "Tri. Moto", kMoeda}, {"CTRIMESTRE_ATUAL_BALCAO", "Tri. Balcão", kMoeda},
    {"CRENTABILIDADE", "Rentab.", kMoeda}, {"CINADIMPLENCIA_TRIMESTRE", "I. Trim.", kMoeda},
    {"CINADIMPLENCIA_ACUMULADA", "I. Acum.", kMoeda}, {"CCAPITAL_GIRO", "C. Giro", kMoeda},
    {"CDESPESAS", "Despesas", kMoeda}, {"CVARIEDADE", "Varied.", kMoeda}, {"CLINHAS", "Linhas", kMoeda},
    {"CDEV_ITENS", "D.Itens", kMoeda}, {"CDEV_PEDIDOS", "D.Ped.", kMoeda}, {"CDEV_TOTAL", "D.Total", kMoeda},
    {"CPERDIDOS", "Perdidos", kMoeda}, {"CFOLHA_FATURAMENTO", "Folha/Fat", kMoeda},
    {"CFATURAMENTO_FUNC", "Fat/Func", kMoeda}, {"CENDIV_QUELVA", "E.Quelva", kMoeda},
    {"CENDIV__VENCIDO_QUELVA", "E.V.Quelva", kMoeda}, {"CONCEITO", "Conceito", kMoeda},
    {"PREMIACAO_FINANCEIRO", "P. Fin.", kMoeda}, {"PREMIACAO_ADMINISTRADOR", "P. Adm", kMoeda},
    {"PREMIACAO_TOTAL", "P. Total", kMoeda}, {"CQB", "C.Q.(B)", kPercentual}, {"CQM", "C.Q.(M)", kPercentual},
    {"CQV", "C.Q.(V)", kPercentual}, {"CQG", "C.Q.(G)", kPercentual},
    {"MEDIA_CRESCIMENTO_BIKE", "M. CQ. (B)", kPercentual}, {"MEDIA_CRESCIMENTO_MOTO", "M. CQ. (M)", kPercentual},
    {"MEDIA_CRESCIMENTO_BALCAO", "M. CQ. (V)", kPercentual}, {"MEDIA_CRESCIMENTO_GERAL", "M. CQ. (G)", kPercentual},
    {"META_PREVISTA_BIKE", "M.P.B.", kMoeda}, {"META_PREVISTA_MOTO", "M.P.M.", kMoeda},
    {"META_PREVISTA_BALCAO", "M.P.V.", kMoeda}, {"META_PREVISTA_GERAL", "M.P.G.", kMoeda},
};
// Only the two counts are compared. A field added to one list alone stops the build, but the names
// themselves have to be kept in step by hand.
static_assert(std::size(kRotulosCalculados) == schema::kCamposCalculados.size());

// The comparison is exact, so the name must arrive in capitals. These four fields take the route
// through IDX_GERAL in Classificar.
bool EhCampoDePremio(std::string_view campo) {
    return campo == "CONCEITO" || campo == "PREMIACAO_FINANCEIRO" || campo == "PREMIACAO_ADMINISTRADOR" ||
           campo == "PREMIACAO_TOTAL";
}

// Display updates come back on however the ranking ends.
struct ControlesDesligados {
    explicit ControlesDesligados(TDataSetMemoria& d) : ds(d) { ds.DisableControls(); }
    ~ControlesDesligados() { ds.EnableControls(); }
    TDataSetMemoria& ds;
};
}  // namespace

// Works in three passes: captioned stored columns, the remaining stored columns, then the
// calculated fields, which pass true where the stored ones pass false.
void DefinirCamposPremiacao(TDataSetMemoria& ds) {
    for (const auto& r : kRotulosArmazenados)
        ds.DefinirCampo({std::string(r.campo), TipoCampo::Real, false, r.rotulo, r.formato});
    // The stored fields without a caption are declared too, so that a missing
    // column is reported at opening rather than while scoring.
    for (const auto c : schema::kColunasQuodrel) {
        bool tem = false;
        for (const auto& r : kRotulosArmazenados) tem = tem || r.campo == c;
        if (!tem) ds.DefinirCampo({std::string(c), TipoCampo::Real, false, "", ""});
    }
    for (const auto& r : kRotulosCalculados)
        ds.DefinirCampo({std::string(r.campo), r.campo == "Posicao" ? TipoCampo::Inteiro : TipoCampo::Real, true,
                         r.rotulo, r.formato});
}

// The object keeps a reference to the parameter set, which must outlive it. The handler set here
// captures this, so the object has to stay at its address for as long as Qry_Premiacao is used.
TPremiacao::TPremiacao(TVumoIBDatabase& AIBKIV, TParametrosTrimestre& parametros)
    : Tr_Premiacao(&AIBKIV), Tr_Indices(&AIBKIV), Tr_Pesos(&AIBKIV), Tr_GKIV(&AIBKIV), parametros_(parametros) {
    for (auto* q : {&Qry_Premiacao, &Qry_Indices, &Qry_Pesos, &Qry_GKIV}) q->SetDatabase(&AIBKIV);
    Qry_Premiacao.SetTransaction(&Tr_Premiacao);
    Qry_Indices.SetTransaction(&Tr_Indices);
    Qry_Pesos.SetTransaction(&Tr_Pesos);
    Qry_GKIV.SetTransaction(&Tr_GKIV);
    DefinirCamposPremiacao(Qry_Premiacao);
    // The inputs are put together at each call, so a change of modo or expectativas reaches the
    // rows calculated after it, while rows already scored keep their values until they are
    // calculated again.
    Qry_Premiacao.OnCalcFields = [this](TDataSetMemoria& ds) {
        calculadora_.Qry_PremiacaoCalcFields(ds, EntradasCalculo{&parametros_, modo, expectativas});
    };
    Qry_Premiacao.SQL().BeginUpdate();
    for (const char* l : {"SELECT ", "QUODREL.*", "FROM QUODREL", "WHERE ",
                          "(QUODREL.TRIMESTRE =:xTRIMESTRE) AND (QUODREL.ANO =:xANO)", "ORDER BY QUODREL.FILIAL"})
        Qry_Premiacao.SQL().Add(l);
    Qry_Premiacao.SQL().EndUpdate();
}

// In the reverse order, AbrirResultados would score the new quarter's rows with the thresholds and
// weights of the quarter loaded before.
void TPremiacao::CarregarParametros(int trimestre, int ano) {
    CarregarIndices(parametros_, Qry_Indices, Tr_Indices, trimestre, ano);
    CarregarPesos(parametros_, Qry_Pesos, Tr_Pesos, trimestre, ano);
}

// Switching the transaction off and on starts a new one, so that the reopened query can see what
// was committed since the last opening. The SQL text stays as the constructor wrote it; only the
// two parameters change.
void TPremiacao::AbrirResultados(int trimestre, int ano) {
    Tr_Premiacao.SetActive(false);
    Tr_Premiacao.SetActive(true);
    Qry_Premiacao.Close();
    Qry_Premiacao.ParamByName("xTRIMESTRE").AsInteger(trimestre);
    Qry_Premiacao.ParamByName("xANO").AsInteger(ano);
    Qry_Premiacao.Open();
}

// The quarter and year must be those of the open results: the values come from the rows on screen,
// and these two arguments decide which stored rows receive them.
void TPremiacao::Classificar(std::string_view campo, int trimestre, int ano) {
    if (Maiusculas(campo) == "POSICAO") return;
    if (!EhCampoDePremio(campo)) {
        Qry_Premiacao.OrdenarPorColuna(campo, ixDescending, *Avisos);
        return;
    }
    {
        // The loop moves the dataset's own cursor through the rows, which attached controls would
        // otherwise follow one by one. The guard's block ends before the sort, so the sort runs
        // with the controls enabled.
        ControlesDesligados desligados(Qry_Premiacao);
        // Both references are fetched once and read the row the cursor is on, so they follow each
        // Next.
        const TCampo& valor = Qry_Premiacao.FieldByName(campo);
        const TCampo& filial = Qry_Premiacao.FieldByName("FILIAL");
        for (Qry_Premiacao.First(); !Qry_Premiacao.Eof(); Qry_Premiacao.Next()) {
            const double v = valor.AsFloat();
            // Ends a transaction that an earlier failed run may have left open, before a new one
            // starts. As each row commits separately, an error at the fifth branch leaves the
            // first four with their new IDX_GERAL and skips the sort.
            Tr_GKIV.SetActive(false);
            Tr_GKIV.StartTransaction();
            Qry_GKIV.Close();
            Qry_GKIV.SQL().BeginUpdate();
            Qry_GKIV.SQL().Clear();
            Qry_GKIV.SQL().Add("UPDATE QUODREL");
            Qry_GKIV.SQL().Add("SET IDX_GERAL = :xGERAL");
            Qry_GKIV.SQL().Add("WHERE (TRIMESTRE =:xTRIMESTRE) AND (ANO =:xANO) AND (FILIAL =:xFILIAL)");
            Qry_GKIV.SQL().EndUpdate();
            Qry_GKIV.ParamByName("xGERAL").AsFloat(v);
            Qry_GKIV.ParamByName("xTRIMESTRE").AsInteger(trimestre);
            Qry_GKIV.ParamByName("xANO").AsInteger(ano);
            Qry_GKIV.ParamByName("xFILIAL").AsString(filial.AsString());
            Qry_GKIV.ExecSQL();
            Tr_GKIV.Commit();
            // The update went through another transaction and the open rows are not read again, so
            // the same value is put into the dataset by hand. Without it the sort below would use
            // the old IDX_GERAL.
            Qry_Premiacao.AtribuirArmazenado("IDX_GERAL", Valor(v));
        }
    }
    Qry_Premiacao.OrdenarPorColuna("IDX_GERAL", ixDescending, *Avisos);
}

// With a concept blue of 80, a row of concept 85 and award 1000 and a row of concept 79 and award
// 1200 give conceito 164 and premiacao 1000. Goals and sales are added for both. An empty dataset
// gives zeros.
ResumoTrimestre SomarResumo(TDataSetMemoria& ds, const TParametrosTrimestre& p) {
    ResumoTrimestre r;
    const double azulConceito = p.Limites(kChaveConceito).AZUL;
    const TCampo& meta = ds.FieldByName("META_VENDA");
    const TCampo& tri = ds.FieldByName("TRIMESTRE_ATUAL_GERAL");
    const TCampo& conceito = ds.FieldByName("CONCEITO");
    const TCampo& total = ds.FieldByName("PREMIACAO_TOTAL");
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ++r.linhas;
        r.meta += meta.AsFloat();
        r.trimestre += tri.AsFloat();
        r.conceito += conceito.AsFloat();
        if (conceito.AsFloat() >= azulConceito) r.premiacao += total.AsFloat();
    }
    ds.First();
    return r;
}

}  // namespace quodrel

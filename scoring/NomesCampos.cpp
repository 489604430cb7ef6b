/*
 * Turns the names of result fields, parameters and threshold keys into the words a manager reads.
 * The words for result fields sit in one map, which Montar builds on first use and Campos hands
 * out; DescricaoDoCampo, NomeDoCampo, NomesDasFiguras and FormulaEmPalavras read from it.
 * Parameters and keys bypass that map: NomeDoParametro uses a small table of its own and then
 * splits off a trailing number, and NomeDaChave searches the indicators. A name that nothing
 * matches comes back unchanged, except from DescricaoDoCampo, which answers nullptr.
 */
#include "NomesCampos.h"

#include <charconv>
#include <map>

#include "Catalogo.h"
#include "IndiceIndicador.h"

namespace quodrel {

namespace {

using Tabela = std::map<std::string, DescricaoCampo, std::less<>>;

// The fields that stand alone.
struct Linha {
    // Also the row type of kParametros, where descricao stays empty because NomeDoParametro reads
    // just campo and nome.
    std::string_view campo, nome, descricao;
};
// Montar writes these rows over whatever the product lines produced, so an entry here wins when
// its campo equals one of a line's columns.
constexpr Linha kCampos[] = {
    {"FILIAL", "Filial", "Nome da filial, como está no cadastro de filiais."},
    {"TRIMESTRE", "Trimestre", "O trimestre da linha, de 1 a 4."},
    {"ANO", "Ano", "O ano da linha."},
    {"ATUALIZADO", "Atualizado em", "Data da coleta que gravou a linha."},
    {"OBS", "Observação", "Observação livre sobre a filial neste trimestre."},
    {"IDX_GERAL", "Valor da classificação",
     "O valor pelo qual a filial foi classificada da última vez (o conceito, ou a premiação escolhida)."},
    {"RENTABILIDADE", "Rentabilidade", "Margem bruta das vendas do trimestre, em reais."},
    {"INADIMPLENCIA_TRIMESTRE", "Inadimplência do trimestre",
     "Contas a receber que venceram no trimestre e seguem em aberto."},
    {"INADIMPLENCIA_ACUMULADA", "Inadimplência acumulada",
     "Contas a receber em aberto de um período mais longo que o trimestre."},
    {"CAPITAL_GIRO", "Capital de giro", "Capital de giro da filial no dia da coleta."},
    {"CAPITAL_GIRO_ANTERIOR", "Capital de giro do balancete",
     "Capital de giro de um período anterior, tirado do balancete."},
    {"DESPESAS", "Despesas", "Despesas do trimestre lançadas no caixa da filial."},
    {"VARIEDADE", "Variedade", "Referências de produto diferentes vendidas no trimestre."},
    {"VARIEDADE_ANTERIOR", "Variedade do trimestre anterior",
     "Referências de produto diferentes vendidas no trimestre anterior."},
    {"LINHAS", "Linhas de pedido", "Linhas de pedido do trimestre."},
    {"LINHAS_ANTERIOR", "Linhas de pedido do trimestre anterior", "Linhas de pedido do trimestre anterior."},
    {"DEV_ITENS", "Itens devolvidos", "Linhas de pedido devolvidas no trimestre."},
    {"DEV_PEDIDOS", "Pedidos devolvidos", "Pedidos devolvidos por inteiro no trimestre."},
    {"DEV_TOTAL", "Valor devolvido", "Valor das devoluções do trimestre, em reais inteiros."},
    {"PERDIDOS", "Perdidos", "Contas a receber dadas como perdidas."},
    {"PERDIDOS_ANTERIOR", "Perdidos do balancete",
     "Contas a receber perdidas de um período anterior, tiradas do balancete."},
    {"MEDIA_ANO_ANTERIOR", "Venda do ano anterior", "Todas as vendas do ano anterior."},
    {"MEDIA_ANO_ATUAL", "Venda do ano projetada",
     "Vendas do ano corrente até a coleta, projetadas para um trimestre."},
    {"VENDA_TOTAL", "Venda dos últimos 720 dias", "Todas as vendas dos últimos 720 dias."},
    {"TRIMESTRE_ANO_ANTERIOR", "Venda do mesmo trimestre do ano anterior — Geral",
     "Todas as vendas do mesmo trimestre, um ano atrás."},
    {"ENDIV_QUELVA", "Endividamento com a matriz", "Dívida em aberto da filial com a matriz no dia da coleta."},
    {"ENDIV__VENCIDO_QUELVA", "Endividamento vencido com a matriz",
     "A parte já vencida da dívida da filial com a matriz."},
    {"FOLHA_FATURAMENTO", "Folha de pagamento",
     "Folha de pagamento do trimestre, comparada com a venda; não vem da coleta."},
    {"FATURAMENTO_FUNC", "Faturamento por funcionário",
     "Faturamento por funcionário do trimestre, comparado com a venda; não vem da coleta."},
    {"Posicao", "Posição", "A posição da filial na classificação do trimestre."},
    {"CONCEITO", "Conceito", "A soma dos pontos de todos os indicadores."},
    {"PREMIACAO_FINANCEIRO", "Premiação do financeiro", "25 % da premiação da filial."},
    {"PREMIACAO_ADMINISTRADOR", "Premiação do administrador", "75 % da premiação da filial."},
    {"PREMIACAO_TOTAL", "Premiação total",
     "A soma dos valores de todos os indicadores; é devida quando o conceito alcança o limite azul do conceito."},
};

// The fields of each product line, the line's name after a dash.
struct DaLinha {
    // A pointer to member picks the column name out of whichever product line is being processed,
    // so one row here serves all the lines.
    std::string_view LinhaProduto::*campo;
    std::string_view nome, descricao;
};
// The descriptions carry no final period because Montar appends a comma, the line's phrase and the
// period: "Vendas do trimestre anterior" becomes "Vendas do trimestre anterior, da linha bike."
constexpr DaLinha kCamposDaLinha[] = {
    {&LinhaProduto::anterior, "Venda do trimestre anterior", "Vendas do trimestre anterior"},
    {&LinhaProduto::anoAnterior, "Venda do mesmo trimestre do ano anterior",
     "Vendas do mesmo trimestre, um ano atrás"},
    {&LinhaProduto::doisAnosAntes, "Venda do trimestre anterior, um ano atrás",
     "Vendas do trimestre anterior, um ano atrás"},
    {&LinhaProduto::meta, "Meta de venda", "Meta de venda do trimestre, digitada para a filial"},
    {&LinhaProduto::expectativa, "Expectativa de crescimento",
     "Crescimento esperado, em %, digitado na página Estatística"},
    {&LinhaProduto::crescimento, "Crescimento no ano anterior",
     "Quanto as vendas cresceram, um ano atrás, do trimestre anterior para este trimestre, em %"},
    {&LinhaProduto::mediaCrescimento, "Crescimento médio",
     "Média da expectativa e do crescimento no ano anterior (metade dele, quando negativo), em %"},
    {&LinhaProduto::metaPrevista, "Meta prevista", "Meta sugerida a partir do crescimento médio"},
};

std::string Texto(std::string_view s) { return std::string(s); }

// The line's name as it reads inside a sentence ("Bike" -> "bike"); the
// names are plain ASCII.
std::string Minusculas(std::string_view s) {
    std::string r(s);
    // Works byte by byte on A to Z alone, independent of the locale; bytes of an accented UTF-8
    // letter would pass through unchanged.
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// Whose sales a line's figures are, as a sentence ends.
std::string DaLinhaProduto(const LinhaProduto& l) {
    // These two letters get a fixed phrase instead of the line's name. Each result starts with its
    // own preposition, so that Montar can put it straight after "Vendas do trimestre ".
    if (l.letra == "G") return "das linhas bike e moto somadas";
    if (l.letra == "V") return "de balcão (varejo)";
    return "da linha " + Minusculas(l.nome);
}

// Takes the table as a parameter because Montar calls it, through FormulaDe, while the table is
// still being filled. Going through Campos() there would re-enter the initialization of its
// static, which is undefined behaviour. A column not in the table keeps its own name.
std::string NomeEm(const Tabela& t, std::string_view campo) {
    const auto it = t.find(campo);
    return it != t.end() ? it->second.nome : Texto(campo);
}

// The two 1s are sample figures that divide, so the text shows the general formula rather than the
// case of a zero figure. An indicator without colunaB passes an empty second name.
std::string FormulaDe(const Tabela& t, const Indicador& ind) {
    return TextoFormula(ind, 1, 1, NomesFiguras{NomeEm(t, ind.colunaA), ind.colunaB.empty() ? std::string() : NomeEm(t, ind.colunaB)});
}

// The order of the three passes matters. Assignment through [] replaces silently, so the
// standalone fields must follow the product lines to override them. The calculated fields come
// last because their formulas look up names already in t; earlier, they would show raw column
// names.
Tabela Montar() {
    Tabela t;
    // The same i indexes both arrays, so the catalogue must keep its first indicators in the order
    // of kLinhasProduto. Reordering one alone would attach a line's name to another line's sales
    // column.
    for (size_t i = 0; i < kLinhasProduto.size(); ++i) {
        const LinhaProduto& l = kLinhasProduto[i];
        const std::string sufixo = " — " + Texto(l.nome);
        const std::string de = DaLinhaProduto(l);
        // The quarter's sales of the line are the figure of its sales indicator.
        t[Texto(kIndicadores[i].colunaA)] = {"Venda do trimestre" + sufixo, "Vendas do trimestre " + de + "."};
        for (const DaLinha& d : kCamposDaLinha)
            t[Texto(l.*d.campo)] = {Texto(d.nome) + sufixo, Texto(d.descricao) + ", " + de + "."};
    }
    // A field that stands alone says more than its line's pattern would.
    for (const Linha& l : kCampos) t[Texto(l.campo)] = {Texto(l.nome), Texto(l.descricao)};
    // What an indicator's calculated field shows depends on the view.
    for (size_t i = 0; i < kNumIndicadores; ++i) {
        const Indicador& ind = kIndicadores[i];
        t[Texto(ind.campoCalculado)] = {Texto(ind.nome) + ": índice ou pontos",
                                        "Na visão Índices, o índice que decide a faixa (" + FormulaDe(t, ind) +
                                            "); na visão Pontos, os pontos que a faixa rende (peso × percentual da "
                                            "faixa)."};
    }
    return t;
}

const Tabela& Campos() {
    // Built on the first call, with initialization that is safe between threads, and never changed
    // afterwards. That is why DescricaoDoCampo can hand out pointers into it.
    static const Tabela t = Montar();
    return t;
}

// The stored parameters' columns that are not numbered per slot.
constexpr Linha kParametros[] = {
    {"AZUL", "Limite azul", ""},
    {"VERDE1", "Limite verde, início", ""},
    {"VERDE2", "Limite verde, fim", ""},
    {"AMARELO1", "Limite amarelo, início", ""},
    {"AMARELO2", "Limite amarelo, fim", ""},
    {"VERMELHO", "Limite vermelho", ""},
    {"LINHAS", "Linhas gravadas da chave", ""},
    {"FILIAIS", "Filiais coletadas", ""},
};

// "PESO12" read as ("PESO", 12); no number: 0.
std::pair<std::string_view, int> Numerada(std::string_view coluna) {
    // Walks back over the trailing digits: for "PESO12" i stops at 4, leaving "PESO" before it and
    // "12" from it on.
    size_t i = coluna.size();
    while (i > 0 && coluna[i - 1] >= '0' && coluna[i - 1] <= '9') --i;
    int n = 0;
    // Without digits, or with a number too large for an int, the whole name returns with 0, which
    // fails the n >= 1 tests of NomeDoParametro. The returned text is a view into the caller's
    // characters and must not outlive them.
    if (i == coluna.size() || std::from_chars(coluna.data() + i, coluna.data() + coluna.size(), n).ec != std::errc())
        return {coluna, 0};
    return {coluna.substr(0, i), n};
}

}  // namespace

std::string FormulaEmPalavras(const Indicador& ind) {
    // The concept is a sum over indicators, not an index of two figures, so it is answered before
    // the table is consulted.
    if (ind.formula == Formula::Conceito) return "soma dos pontos dos indicadores";
    return FormulaDe(Campos(), ind);
}

std::string RegraDaCor(const Indicador& ind) {
    // The first three formulas have rules of their own and ignore the quarter's thresholds for the
    // index. The default quotes the index formula and its direction, where anything but Crescente
    // reads as "menor é melhor".
    switch (ind.formula) {
        case Formula::Endividamento:
            return "A cor é a faixa do valor em limites fixos, os mesmos em todo trimestre (menor é melhor).";
        case Formula::Penalidade: return "A cor é vermelha quando há valor vencido (acima de 0), azul sem ele.";
        case Formula::Conceito:
            return "A cor é a faixa do conceito nos limites do conceito; a premiação é devida quando ele alcança o "
                   "limite azul.";
        default:
            return "A cor é a faixa do índice " + FormulaEmPalavras(ind) + " nos limites do trimestre (" +
                   (ind.direcao == Direcao::Crescente ? "maior é melhor" : "menor é melhor") + ").";
    }
}

// Kept apart from the result fields because names collide: "LINHAS" is the count of recorded rows
// here, but order lines in kCampos. Callers must choose the function by where the name comes from.
std::string NomeDoParametro(std::string_view coluna) {
    // Whole names are compared before a number is split off, since the digit in "VERDE1" or
    // "AMARELO2" belongs to the name.
    for (const Linha& l : kParametros)
        if (l.campo == coluna) return Texto(l.nome);
    const auto [base, n] = Numerada(coluna);
    // The range test protects IndicadorDoSlot, whose slots count from 1. "PESO0", or a number
    // above kNumSlots, matches nothing further down and returns as it came.
    if (n >= 1 && n <= kNumSlots && (base == "PESO" || base == "SALARIO")) {
        const std::string nome(IndicadorDoSlot(n).nome);
        return (base == "PESO" ? "Peso — " : "Base salarial — ") + nome;
    }
    // Ordered from the worst band to the best, to match VARIACAO's numbers: "VARIACAO4" reads
    // entry 3 and gives "Percentual da faixa azul", while "VARIACAO5" stays as it is.
    constexpr std::string_view kFaixas[] = {"vermelha", "amarela", "verde", "azul"};
    if (base == "VARIACAO" && n >= 1 && n <= 4) return "Percentual da faixa " + Texto(kFaixas[n - 1]);
    if (base == "MODIFICADOR" && n >= 1) return "Modificador " + std::to_string(n);
    return Texto(coluna);
}

std::string NomeDaChave(std::string_view chave) {
    if (chave == "PESOS") return "Pesos, percentuais das faixas e bases salariais";
    for (const Indicador& i : kIndicadores)
        if (!i.chave.empty() && i.chave == chave) return Texto(i.nome);
    return Texto(chave);
}

const DescricaoCampo* DescricaoDoCampo(std::string_view campo) {
    // The match is exact and case-sensitive ("Posicao", not "POSICAO"). The map's transparent
    // comparison lets it search with the view, without building a string.
    const auto it = Campos().find(campo);
    return it == Campos().end() ? nullptr : &it->second;
}

std::string NomeDoCampo(std::string_view campo) {
    const DescricaoCampo* d = DescricaoDoCampo(campo);
    return d ? d->nome : std::string(campo);
}

NomesFiguras NomesDasFiguras(const Indicador& ind) {
    // A single-figure indicator leaves the second name empty, as FormulaDe does, so both give the
    // same names for an indicator.
    return {NomeDoCampo(ind.colunaA), ind.colunaB.empty() ? std::string() : NomeDoCampo(ind.colunaB)};
}

}  // namespace quodrel

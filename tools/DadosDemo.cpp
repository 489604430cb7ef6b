/*
 * Builds a set of demo databases: a central one, one per branch filled with generated trade, and
 * the recent quarters collected from them. GerarDadosDemo creates the files and has
 * PreencherFilial fill each branch. Then, quarter by quarter, it stores a rulebook, lets
 * SessaoTrimestre collect, and adds the targets that collection does not supply. Writing goes
 * through Carga, whose data other connections see only once committed, so each stage is concluded
 * before the next one reads it. The values come from generators seeded from semente, so adding,
 * removing or moving a draw changes the values drawn after it.
 */
#include "DadosDemo.h"

#include <cmath>
#include <array>
#include <iterator>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>

#include "collection/ConsultasFilial.h"
#include "collection/IndicesFiliais.h"
#include "data/Utilitarios.h"
#include "data/Isc.h"
#include "data/TVumoIBDatabase.h"
#include "data/Texto.h"
#include "schema/CriarBanco.h"
#include "scoring/Catalogo.h"
#include "session/SessaoTrimestre.h"

namespace quodrel::demo {

namespace {

const isc::Credenciais kCredenciais{"SYSDBA", "masterkey"};

// Our own arithmetic over the generator's bits, so that a seed gives the same
// data with any standard library.
struct Aleatorio {
    explicit Aleatorio(uint64_t s) : g(s) {}
    // Keeps the top 53 bits, as many as a double's mantissa holds, and scales them by 2^-53 to a
    // fraction from 0 up to but not including 1.
    double Real(double a, double b) { return a + (b - a) * static_cast<double>(g() >> 11) * 0x1.0p-53; }
    // Both ends are included: (1, 5) gives five values. b must not be below a; with b = a - 1 the
    // modulo would be by zero.
    int Inteiro(int a, int b) { return a + static_cast<int>(g() % static_cast<uint64_t>(b - a + 1)); }
    // The draw is below 1, so p = 1 is always true and p = 0 never is.
    bool Chance(double p) { return Real(0, 1) < p; }
    std::mt19937_64 g;
};

double Centavos(double v) { return std::round(v * 100) / 100; }

// Prepared inserts on one attachment, committed in batches.
class Carga {
public:
    explicit Carga(const std::string& banco) : cx_(isc::Conexao::Anexar(banco, kCredenciais)) {
        tr_ = isc::Transacao::Iniciar(cx_);
    }
    void Inserir(const std::string& sql, const std::vector<Valor>& valores) {
        // Statements are kept by their SQL text, so a text that repeats with ? marks is prepared
        // once and run for each row. A new key starts out unprepared.
        auto& cmd = comandos_[sql];
        if (!cmd.Preparado()) cmd = isc::Comando::Preparar(cx_, tr_, sql);
        cmd.Executar(tr_, valores);
        // A batch is 5000 rows over all tables together. The statements stay prepared across the
        // commit, and each execution is handed the transaction then open.
        if (++pendentes_ >= 5000) {
            tr_.Confirmar();
            tr_ = isc::Transacao::Iniciar(cx_);
            pendentes_ = 0;
        }
    }
    // Must be the last call: the rows since the last full batch are committed only here, and no
    // new transaction is started afterwards.
    void Concluir() { tr_.Confirmar(); }

private:
    // Declared before the transaction and the statements, so it is destroyed after them.
    isc::Conexao cx_;
    isc::Transacao tr_;
    std::map<std::string, isc::Comando> comandos_;
    int pendentes_ = 0;
};

const char* const kMeses[] = {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL",    "MAIO",     "JUNHO",
                              "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

}  // namespace

// Expects the branch's tables to exist and be empty, as codes and order numbers start at 1. The
// trade is written and committed first; the balance sheets are then adjusted from what the
// collection's own queries find in it.
void PreencherFilial(const std::string& banco, const OpcoesDemo& o, int indice) {
    // Each branch has its own generator, so its data do not depend on how many draws another
    // branch made.
    Aleatorio r(o.semente * 1000003 + static_cast<uint64_t>(indice) * 7919);
    // Index 0 gives 0.6 and index 2 gives 1.0; the factor scales both the number of orders and
    // most amounts.
    const double porte = 0.6 + 0.2 * indice;  // branches differ in size
    const auto hoje = Civil(o.hoje);
    Carga c(banco);

    for (int v = 1; v <= 8; ++v) c.Inserir("INSERT INTO VENDEDORES VALUES (?, ?)", {Valor(v), Valor(v <= 6 ? "NÃO" : "SIM")});

    struct Produto {
        int codigo;
        double preco;
    };
    std::vector<Produto> produtos;
    for (int p = 1; p <= 400; ++p) {
        const double u = r.Real(0, 1);
        // 40 % get "M", 55 % get "B" and 5 % get null, so that null is among the data as well.
        const Valor filo = u < 0.4 ? Valor("M") : u < 0.95 ? Valor("B") : Valor();
        // Uniform in the logarithm, so cheap products are as well represented as dear ones: half
        // the prices fall below about 141, the geometric mean of 8 and 2500.
        const double preco = Centavos(std::exp(r.Real(std::log(8.0), std::log(2500.0))));
        produtos.push_back({p, preco});
        c.Inserir("INSERT INTO PRODUTOS VALUES (?, ?, ?, ?)", {Valor(p), filo, Valor(double(r.Inteiro(0, 40))), Valor(preco)});
    }
    // Not added to produtos, so no generated order refers to these ten.
    for (int p = 50001; p <= 50010; ++p)
        c.Inserir("INSERT INTO PRODUTOS VALUES (?, ?, ?, ?)", {Valor(p), Valor("B"), Valor(5.0), Valor(99.0)});

    int pedido = 0;
    // Today's year counts as one of the anos: 3 years up to 2026 start in 2024.
    const int primeiroAno = hoje.ano - o.anos + 1;
    for (int ano = primeiroAno; ano <= hoje.ano; ++ano) {
        // The current year stops at today, so no order is dated in the future.
        const int ultimoDia = ano == hoje.ano ? DiaDoAno(o.hoje) : DiaDoAno(DataDe(ano, 12, 31));
        // Yearly growth is 6, 9 or 12 % by branch. crescimentoAteHoje decides which year has
        // factor 1: the current one, with earlier years smaller (1.06^-2 = 0.89 two years back),
        // or the first one, with later years larger.
        const double crescimento =
            std::pow(1.06 + 0.03 * (indice % 3), ano - (o.crescimentoAteHoje ? hoje.ano : primeiroAno));
        // A part year gets its share of the orders: on 20 May of a 365-day year that is 140/365,
        // about 38 %. The cast drops the fraction.
        const int pedidos =
            static_cast<int>(o.pedidosPorAno * porte * crescimento * ultimoDia / DiaDoAno(DataDe(ano, 12, 31)));
        for (int k = 0; k < pedidos; ++k) {
            const Data data{DataDe(ano, 1, 1).serial + r.Inteiro(0, ultimoDia - 1)};
            const int vendedor = r.Chance(0.08) ? r.Inteiro(7, 8) : r.Inteiro(1, 6);
            const int idade = o.hoje.serial - data.serial;
            // Orders older than 20 days are all "SIM"; the recent ones are split between "NÃO" and
            // null.
            const Valor baixado = idade > 20 ? Valor("SIM") : r.Chance(0.5) ? Valor("NÃO") : Valor();
            // Runs on across the years, so an order number is not used twice in a branch.
            ++pedido;
            c.Inserir("INSERT INTO PEDIDOS_MESTRE VALUES (?, ?, ?, ?)", {Valor(pedido), Valor(data), Valor(vendedor), baixado});
            const int linhas = r.Inteiro(1, 5);
            double quantidadeTotal = 0;
            for (int l = 0; l < linhas; ++l) {
                // 0 to 399 are the positions of the 400 products above; the product's code is one
                // higher.
                const Produto& p = produtos[static_cast<size_t>(r.Inteiro(0, 399))];
                const double q = r.Inteiro(1, 6);
                quantidadeTotal += q;
                // The unit price is 1.25 to 1.7 times the product's price, which goes in last as
                // the cost: a cost of 100 sells for 125 to 170.
                c.Inserir("INSERT INTO PEDIDOS_PRODUTOS VALUES (?, ?, ?, ?, ?, ?)",
                          {Valor(pedido), Valor(p.codigo), Valor("REF" + std::to_string(p.codigo)), Valor(q),
                           Valor(Centavos(p.preco * r.Real(1.25, 1.7))), Valor(p.preco)});
            }
            // Receivables of the order.
            const double valor = Centavos(r.Real(200, 6000) * porte);
            const Data vencimento{data.serial + r.Inteiro(20, 90)};
            // A receivable due today is not overdue yet.
            const bool vencido = vencimento.serial < o.hoje.serial;
            const bool pago = vencido ? r.Chance(0.93) : r.Chance(0.15);
            // Only unpaid, overdue receivables can be lost, about 0.07 * 0.15 = 1 % of those
            // overdue. The others are "NÃO", or null one time in ten. The && also skips the draw
            // when it cannot matter.
            const Valor perdido = !pago && vencido && r.Chance(0.15) ? Valor("SIM") : r.Chance(0.1) ? Valor() : Valor("NÃO");
            static const char* tipos[] = {"D2", "AU", "DP", "PR"};
            // A paid receivable has received its full value, an unpaid one anything from nothing
            // to half.
            c.Inserir("INSERT INTO CONTAS_RECEBER VALUES (?, ?, ?, ?, ?, ?, ?)",
                      {Valor(valor), Valor(pago ? valor : Centavos(valor * r.Real(0, 0.5))),
                       Valor(pago ? "SIM" : "NÃO"), perdido, Valor(vencimento), Valor(tipos[r.Inteiro(0, 3)]),
                       Valor(data)});
            // Returns and exchanges.
            if (r.Chance(0.03)) {
                const bool troca = r.Chance(0.25);
                c.Inserir("INSERT INTO LOTES_PEDIDOS VALUES (?, ?)", {Valor(pedido), Valor(troca ? "TROCA" : "DEVOLUCAO")});
                // Four in ten give back the whole order, the others half rounded down, but at
                // least one: 5 pieces give 2, and 1 piece gives 1, not 0.
                const double devolvida = r.Chance(0.4) ? quantidadeTotal : std::max(1.0, std::floor(quantidadeTotal / 2));
                c.Inserir("INSERT INTO LOTES_DEVOLUCOES VALUES (?, ?, ?, ?)",
                          {Valor(pedido), Valor(devolvida), Valor(Centavos(r.Real(20, 400))),
                           Valor(ParaDataHora(Data{data.serial + r.Inteiro(1, 15)}, Hora{r.Inteiro(8, 18) * 36000000}))});
            }
        }
        // Counter sales, cash, balance sheet: month by month.
        const int ultimoMes = ano == hoje.ano ? hoje.mes : 12;
        for (int mes = 1; mes <= ultimoMes; ++mes) {
            for (int k = 0; k < 25; ++k) {
                const Data d = DataDe(ano, mes, r.Inteiro(1, DiasNoMes(ano, mes)));
                // The day is drawn from the whole month, so the current month simply ends up with
                // fewer rows than the others.
                if (d.serial > o.hoje.serial) continue;
                const double bruto = Centavos(r.Real(20, 300) * porte);
                c.Inserir("INSERT INTO CUSTO VALUES (?, ?, ?, ?, ?)",
                          {Valor(d), Valor(double(r.Inteiro(1, 8))), Valor(bruto), Valor(Centavos(bruto * r.Real(0.15, 0.4))),
                           Valor(r.Chance(0.7) ? "SIM" : "NÃO")});
            }
            // One cash entry on a random day of the month, dropped if that day is still to come.
            // The caller has drawn the amount by then, so a dropped entry uses up its draws all
            // the same.
            auto caixa = [&](double v, const char* dc, const char* antecipado, const char* origem, const char* despesa) {
                const Data d = DataDe(ano, mes, r.Inteiro(1, DiasNoMes(ano, mes)));
                if (d.serial > o.hoje.serial) return;
                c.Inserir("INSERT INTO CAIXAEMPRESARIAL VALUES (?, ?, ?, ?, ?, ?)",
                          {Valor(Centavos(v)), Valor(dc), Valor(antecipado), Valor(origem), Valor(despesa), Valor(d)});
            };
            // Before porte, credits average 6 * 9000 = 54000 a month against about 29250 for all
            // debits below, so the cash balance tends to grow.
            for (int k = 0; k < 6; ++k) caixa(r.Real(3000, 15000) * porte, "CRÉDITO", "NÃO", "VENDA", "NÃO");
            for (int k = 0; k < 6; ++k) caixa(r.Real(1500, 6000) * porte, "DÉBITO", "NÃO", "DIVERSOS", "SIM");
            caixa(r.Real(500, 3000) * porte, "DÉBITO", "SIM", "ANTEC", "NÃO");
            caixa(r.Real(2000, 8000) * porte, "DÉBITO", "NÃO", "FORNEC", "NÃO");
            // The current month is not over and gets no balance sheet row.
            if (ano < hoje.ano || mes < hoje.mes)
                c.Inserir("INSERT INTO BALANCETE VALUES (?, ?, ?, ?)",
                          {Valor(ano), Valor(kMeses[mes - 1]), Valor(Centavos(r.Real(150000, 400000) * porte)),
                           Valor(Centavos(r.Real(2000, 12000) * porte))});
        }
    }
    // Payables: some towards the head branch, some overdue.
    for (int k = 0; k < 60; ++k) {
        // A third of the 60 payables, 20 of them, are "QV", with larger amounts than the rest.
        const bool qv = k % 3 == 0;
        const Data venc{o.hoje.serial + r.Inteiro(-60, 120)};
        const bool pago = r.Chance(0.4);
        c.Inserir("INSERT INTO CONTAS_PAGAR VALUES (?, ?, ?, ?)",
                  {Valor(Centavos((qv ? r.Real(4000, 9500) : r.Real(500, 5000)) * porte)), Valor(pago ? "SIM" : "NÃO"),
                   Valor(qv ? "QV" : "FO"), Valor(venc)});
    }
    // db below is another connection and would not see rows left uncommitted.
    c.Concluir();

    // Balance sheets in the magnitude of what the branch holds now, and for a
    // branch that takes its margin from the cost table, the month's margin there.
    TVumoIBDatabase db;
    db.DatabaseName = banco;
    db.Params.Add("user_name=" + kCredenciais.usuario);
    db.Params.Add("password=" + kCredenciais.senha);
    // What the branch holds, less cash debits and payables, measured with the queries in consulta
    // so that it matches the generated rows.
    const double capital = ConsultarFloat(db, consulta::kEstoque) + ConsultarFloat(db, consulta::kReceber) +
                           ConsultarFloat(db, consulta::kPedidosAbertos) + ConsultarFloat(db, consulta::kCaixaCreditos) -
                           ConsultarFloat(db, consulta::kCaixaDebitos) + ConsultarFloat(db, consulta::kAntecipados) -
                           ConsultarFloat(db, consulta::kPagar);
    const double perdidos = ConsultarFloat(db, consulta::kPerdidos);
    Carga ajuste(banco);
    for (int ano = primeiroAno; ano <= hoje.ano; ++ano)
        for (int mes = 1; mes <= 12; ++mes) {
            // Age in months. SALDO shrinks by 0.4 % and TOTAL_PERDIDOS by 1 % for each month back,
            // before the random spread: at 24 months the factors are 0.904 and 0.76.
            const double idade = (hoje.ano - ano) * 12 + (hoje.mes - mes);
            // Months without a balance sheet, the current one and those after it, match no row, so
            // the update changes nothing there.
            ajuste.Inserir("UPDATE BALANCETE SET SALDO = ?, TOTAL_PERDIDOS = ? WHERE ANO = ? AND MES = ?",
                           {Valor(Centavos(capital * (1 - 0.004 * idade) * r.Real(0.9, 1.08))),
                            Valor(Centavos(perdidos * (1 - 0.01 * idade) * r.Real(0.92, 1.05))), Valor(ano),
                            Valor(kMeses[mes - 1])});
            // The same index 2 that GerarDadosDemo registers with RENT_CUSTO "SIM"; the two must
            // be changed together.
            if (indice == 2 && (ano < hoje.ano || mes <= hoje.mes)) {
                const Data inicio = DataDe(ano, mes, 1);
                const Data fim = DataDe(ano, mes, DiasNoMes(ano, mes));
                // Quantity times price less cost over the month's orders, first and last day
                // included: 3 pieces sold at 150 that cost 100 add 150.
                const double margem = ConsultarFloat(
                    db, "SELECT SUM(PEDIDOS_PRODUTOS.QUANTIDADE * (PEDIDOS_PRODUTOS.VALOR_UNITARIO - "
                        "PEDIDOS_PRODUTOS.CUSTO)) FROM PEDIDOS_MESTRE, PEDIDOS_PRODUTOS WHERE PEDIDOS_MESTRE.PEDIDO = "
                        "PEDIDOS_PRODUTOS.COD_PEDIDO AND PEDIDOS_MESTRE.DATA BETWEEN '" +
                            FormatarDataSQL(inicio) + "' AND '" + FormatarDataSQL(fim) + "'");
                // One row on the month's last day with no gross value, carrying 90 to 100 % of
                // that margin.
                ajuste.Inserir("INSERT INTO CUSTO VALUES (?, ?, ?, ?, ?)",
                               {Valor(fim), Valor(1.0), Valor(0.0), Valor(Centavos(margem * r.Real(0.9, 1.0))), Valor("NÃO")});
            }
        }
    ajuste.Concluir();
    // Indexes made on empty tables have no statistics: the server's optimizer
    // would take every one of them for perfectly selective.
    RecalcularEstatisticas(db);
    db.SetConnected(false);
}

namespace {

// Neighbouring bands share an edge, so no value falls between two of them. VENDAS_BIKE rises: red
// below 80, yellow to 95, green to 105, then blue. INADIMPLENCIA falls: blue up to 3, green to 6,
// yellow to 10, then red.
struct Faixas {
    const char* chave;
    double azul, verde1, verde2, amarelo1, amarelo2, vermelho;
};
// Rising keys: red below VERMELHO, blue from AZUL; falling keys the other way round.
constexpr Faixas kFaixas[] = {
    {"VENDAS_BIKE", 105, 95, 105, 80, 95, 80},   {"VENDAS_MOTO", 105, 95, 105, 80, 95, 80},
    {"VENDAS_BALCAO", 105, 95, 105, 80, 95, 80}, {"VENDAS_GERAL", 105, 95, 105, 80, 95, 80},
    {"RENTABILIDADE", 32, 28, 32, 24, 28, 24},   {"INADIMPLENCIA", 3, 3, 6, 6, 10, 10},
    {"INADIMPLENCIA_ACUMULADA", 2, 2, 4, 4, 7, 7}, {"PERDIDOS", 0, 0, 10, 10, 25, 25},
    {"CAPITAL_GIRO", 5, 0, 5, -5, 0, -5},        {"DESPESAS", 1, 1, 1.5, 1.5, 2, 2},
    {"VARIEDADE", 5, 0, 5, -5, 0, -5},           {"LINHAS", 5, 0, 5, -5, 0, -5},
    {"DEV_ITENS", 1, 1, 2, 2, 3, 3},             {"DEV_PEDIDOS", 0.00012, 0.00012, 0.00015, 0.00015, 0.00018, 0.00018},
    {"DEV_TOTAL", 0.5, 0.5, 1, 1, 2, 2},         {"FOLHA_FATURAMENTO", 9, 9, 12, 12, 15, 15},
    {"FATURAMENTO_FUNC", 8, 6, 8, 4, 6, 4},      {"CONCEITO", 70, 60, 70, 50, 60, 50},
};
// Compares the counts only, so a key renamed in the catalogue has to be renamed here by hand.
static_assert(std::size(kFaixas) == kChavesLimites.size(), "thresholds for every key");
// By slot.
constexpr double kPesos[] = {8, 8, 6, 10, 8, 6, 6, 4, 6, 6, 5, 5, 4, 4, 4, 5, 5};
// Slot n is at index n - 1. The 17 weights add up to 100; keep that sum when changing one.
static_assert(std::size(kPesos) == kNumSlots, "a weight for every slot");
// A salary base by its kind: a percentage of sales or of the margin, or a fixed amount.
constexpr double SalarioDemo(TipoSalario t) {
    return t == TipoSalario::PercentualVenda ? 0.5 : t == TipoSalario::PercentualRentabilidade ? 2.0 : 250.0;
}

}  // namespace

// Returns the absolute path of the central database. It throws if that file already exists, before
// any database is created.
std::string GerarDadosDemo(const OpcoesDemo& o) {
    namespace fs = std::filesystem;
    fs::create_directories(o.pasta);
    const std::string central = (fs::absolute(o.pasta) / "central.fdb").string();
    if (fs::exists(central)) throw std::runtime_error("Já existe " + central);
    // progresso is optional; without it the messages are dropped.
    auto aviso = [&](const std::string& s) {
        if (o.progresso) o.progresso(s);
    };
    schema::CriarBancoCentral(central, kCredenciais);
    {
        // Stays open while the branches are created, but its rows become visible to the collecting
        // session only at Concluir.
        Carga c(central);
        for (size_t i = 0; i < NomesFiliais().size(); ++i) {
            const std::string nome = NomesFiliais()[i];
            std::string arquivo = "filial-" + Minusculas(nome) + ".fdb";
            // A name with a space, such as "A B", gives filial-a-b.fdb.
            for (auto& ch : arquivo)
                if (ch == ' ') ch = '-';
            const std::string banco = (fs::absolute(o.pasta) / arquivo).string();
            aviso("filial " + nome);
            schema::CriarBancoFilial(banco, kCredenciais);
            // The position in NomesFiliais sets the branch's seed, size and growth, so reordering
            // the names changes the data of each branch that moves.
            PreencherFilial(banco, o, static_cast<int>(i));
            // The path is stored absolute, so the branch is found from any working directory.
            c.Inserir("INSERT INTO FILIAIS_PF (NOME, DB, RENT_CUSTO) VALUES (?, ?, ?)",
                      {Valor(nome), Valor(banco), Valor(i == 2 ? "SIM" : "NÃO")});
        }
        c.Concluir();
    }

    // Parameters and collection of the recent quarters, oldest first.
    const auto hoje = Civil(o.hoje);
    // May gives (5 - 1) / 3 + 1 = 2, the second quarter.
    int q = (hoje.mes - 1) / 3 + 1, y = hoje.ano;
    std::vector<std::pair<int, int>> trimestres;
    for (int k = 0; k < o.trimestresColetados; ++k) {
        // Walks backwards from the current quarter and inserts at the front: three quarters from
        // 2/2026 end up as 4/2025, 1/2026, 2/2026.
        trimestres.insert(trimestres.begin(), {q, y});
        if (--q == 0) {
            q = 4;
            --y;
        }
    }
    // A separate generator for the targets, untouched by the number of draws made for the
    // branches.
    Aleatorio r(o.semente);
    // The session takes its today from the options and not from the clock, so it collects as of
    // the day the data end.
    SessaoTrimestre sessao([&o] { return o.hoje; });
    sessao.DefinirBanco(central, kCredenciais.usuario, kCredenciais.senha);
    for (const auto& [tq, ty] : trimestres) {
        {
            // The block commits the rulebook and closes this connection before the collection
            // starts.
            Carga c(central);
            for (const auto& f : kFaixas)
                c.Inserir("INSERT INTO CONFIG_QUODREL (TRIMESTRE, ANO, CAMPO, AZUL, VERDE1, VERDE2, AMARELO1, AMARELO2, "
                          "VERMELHO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {Valor(tq), Valor(ty), Valor(f.chave), Valor(f.azul), Valor(f.verde1), Valor(f.verde2),
                           Valor(f.amarelo1), Valor(f.amarelo2), Valor(f.vermelho)});
            // Column names, marks and values grow side by side and must stay in step: 2 for the
            // quarter, 2 for each of the 17 slots and 4 variations make 40.
            std::string colunas = "TRIMESTRE, ANO", marcas = "?, ?";
            std::vector<Valor> valores = {Valor(tq), Valor(ty)};
            for (int slot = 1; slot <= kNumSlots; ++slot) {
                colunas += ", PESO" + std::to_string(slot) + ", SALARIO" + std::to_string(slot);
                marcas += ", ?, ?";
                valores.emplace_back(kPesos[slot - 1]);
                valores.emplace_back(SalarioDemo(IndicadorDoSlot(slot).salario));
            }
            for (int i = 0; i < 4; ++i) {
                colunas += ", VARIACAO" + std::to_string(i + 1);
                marcas += ", ?";
                valores.emplace_back(std::array<double, 4>{0, 50, 80, 100}[static_cast<size_t>(i)]);
            }
            c.Inserir("INSERT INTO PESOS_QUODREL (" + colunas + ") VALUES (" + marcas + ")", valores);
            c.Concluir();
        }
        aviso("coleta " + std::to_string(tq) + "/" + std::to_string(ty));
        // Comes before the updates below, which change rows and do not insert any: the quarter's
        // QUODREL rows have to exist first.
        sessao.Coletar(tq, ty, {});
        // What users and the payroll system add to a collected quarter.
        Carga c(central);
        for (const auto& nome : NomesFiliais()) {
            // One factor serves all the branch's sales targets of the quarter; the Moto target
            // moves up to 5 % away from it.
            const double fator = r.Real(0.9, 1.2);
            // A target is last year's figure times the factor. NULLIF turns a zero into null, so
            // COALESCE falls back to the current quarter: 0 last year and 1000 now with factor 1.1
            // give 1100. The CAST fixes the parameter's type as double instead of leaving it to be
            // derived from the column beside it.
            c.Inserir(
                "UPDATE QUODREL SET META_VENDA_BIKE = ROUND(COALESCE(NULLIF(TRIMESTRE_ANO_ANTERIOR_BIKE, 0), "
                "TRIMESTRE_ATUAL_BIKE) * CAST(? AS DOUBLE PRECISION), 2), META_VENDA_MOTO = ROUND(COALESCE(NULLIF(TRIMESTRE_ANO_ANTERIOR_MOTO, 0), "
                "TRIMESTRE_ATUAL_MOTO) * CAST(? AS DOUBLE PRECISION), 2), META_VENDA_BALCAO = ROUND(COALESCE(NULLIF(TRIMESTRE_ANO_ANTERIOR_BALCAO, "
                "0), TRIMESTRE_ATUAL_BALCAO) * CAST(? AS DOUBLE PRECISION), 2), META_VENDA = ROUND(COALESCE(NULLIF(TRIMESTRE_ANO_ANTERIOR, 0), "
                "TRIMESTRE_ATUAL_GERAL) * CAST(? AS DOUBLE PRECISION), 2), FOLHA_FATURAMENTO = ROUND(TRIMESTRE_ATUAL_GERAL * CAST(? AS DOUBLE PRECISION), 2), "
                "FATURAMENTO_FUNC = ROUND(TRIMESTRE_ATUAL_GERAL * CAST(? AS DOUBLE PRECISION), 2), EXPECTATIVA_BIKE = 8, EXPECTATIVA_MOTO = 6, "
                "EXPECTATIVA_BALCAO = 4, EXPECTATIVA_GERAL = 7 WHERE TRIMESTRE = ? AND ANO = ? AND FILIAL = ?",
                {Valor(fator), Valor(fator * r.Real(0.95, 1.05)), Valor(fator), Valor(fator), Valor(r.Real(0.08, 0.16)),
                 Valor(r.Real(0.03, 0.1)), Valor(tq), Valor(ty), Valor(nome)});
        }
        c.Inserir("UPDATE QUODREL SET OBS = ? WHERE TRIMESTRE = ? AND ANO = ? AND FILIAL = ?",
                  {Valor("Reforma da loja concluída no trimestre."), Valor(tq), Valor(ty), Valor("BRUNELA")});
        // Committed before the next quarter is collected.
        c.Concluir();
    }
    sessao.Desconectar();
    return central;
}

}  // namespace quodrel::demo

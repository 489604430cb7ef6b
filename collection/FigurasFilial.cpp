#include "FigurasFilial.h"

#include <limits>

#include "data/Erros.h"
#include "data/Isc.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"

namespace quodrel {

namespace {

// The first row of a statement on the branch's attachment: in the ordinary
// mode inside the one snapshot of the whole branch, each text prepared once;
// in web-server mode one request each.
class LeituraFilial {
public:
    LeituraFilial(TVumoIBDatabase& db, TVumoIBQuery& q) : db_(db), q_(q) {
        if (!db_.ModoServidorWeb()) tr_ = isc::Transacao::IniciarLeitura(db_.ConexaoIsc());
    }

    // False when the server refused the statement's text (it could not
    // prepare it; its web application answered its error page, no packet,
    // or that the request is too large); what went wrong while the statement
    // ran is raised.
    bool TentarPrimeiraLinha(const std::string& sql, std::vector<Valor>& linha) {
        if (db_.ModoServidorWeb()) {
            try {
                linha = PrimeiraLinhaWeb(sql);
            } catch (const EErroServidorWeb&) {
                return false;
            } catch (const EErroPacote&) {
                return false;
            } catch (const EErroTransporte& e) {
                if (e.StatusHttp() != 413 && e.StatusHttp() != 414) throw;
                return false;
            }
            return true;
        }
        isc::Comando cmd;
        try {
            cmd = isc::Comando::Preparar(db_.ConexaoIsc(), tr_, sql);
        } catch (const EErroBancoDados&) {
            return false;
        }
        linha = PrimeiraLinha(cmd);
        return true;
    }

    std::vector<Valor> PrimeiraLinha(const std::string& sql) {
        if (db_.ModoServidorWeb()) return PrimeiraLinhaWeb(sql);
        auto cmd = isc::Comando::Preparar(db_.ConexaoIsc(), tr_, sql);
        return PrimeiraLinha(cmd);
    }

    void Concluir() {
        if (tr_.Ativa()) tr_.Confirmar();
    }

private:
    std::vector<Valor> PrimeiraLinha(isc::Comando& cmd) {
        std::vector<Valor> linha;
        cmd.Executar(tr_, {});
        if (!cmd.Buscar(linha)) linha.clear();
        cmd.FecharCursor();
        return linha;
    }

    std::vector<Valor> PrimeiraLinhaWeb(const std::string& sql) {
        q_.Close();
        q_.SetSQL(sql);
        q_.Open();
        std::vector<Valor> linha;
        if (q_.RecordCount() > 0) {
            q_.First();
            for (size_t i = 0; i < q_.FieldCount(); ++i) linha.push_back(q_.Fields(i).Value());
        }
        q_.Close();
        return linha;
    }

    TVumoIBDatabase& db_;
    TVumoIBQuery& q_;
    isc::Transacao tr_;
};

// A value read as the one-value queries read it: a null (or no row) as 0.
double Real(const ValoresLidos& v, Lido l) { return v[static_cast<size_t>(l)].ComoReal(); }

int32_t Inteiro(const ValoresLidos& v, Lido l, const char* coluna) {
    const int64_t x = v[static_cast<size_t>(l)].ComoInteiro();
    if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max())
        throw EErroDataSet(std::string("Valor fora da faixa de inteiros no campo ") + coluna);
    return static_cast<int32_t>(x);
}

// The balance sheet of the same quarter last year, or of the previous quarter
// when that one is not above zero.
double BalanceteComRecurso(const ValoresLidos& v, Lido primeiro, Lido recurso) {
    const double x = Real(v, primeiro);
    return x > 0 ? x : Real(v, recurso);
}

}  // namespace

double ProjetarAnoAtual(double totalAno, int ano, Data hoje) {
    const int d = Civil(hoje).ano > ano ? (AnoBissexto(ano) ? 366 : 365) : DiaDoAno(hoje) - 1;
    if (d == 0) return 0;
    return totalAno / d * 365 / 4;
}

FigurasFilial CalcularFiguras(const ValoresLidos& v, const ValoresPeriodo& p, Data hoje) {
    auto F = [&v](Lido l) { return Real(v, l); };
    FigurasFilial f;
    f.trimestreAtualMoto = F(Lido::AtualMoto);
    f.trimestreAtualBike = F(Lido::AtualBike);
    f.trimestreAtualBalcao = F(Lido::AtualBalcao);
    f.trimestreAnteriorMoto = F(Lido::AnteriorMoto);
    f.trimestreAnteriorBike = F(Lido::AnteriorBike);
    f.trimestreAnteriorBalcao = F(Lido::AnteriorBalcao);
    f.trimestreAnoAnterior = F(Lido::TrimestreAnoAnterior);
    f.mediaAnoAnterior = F(Lido::AnoAnterior);
    f.mediaAnoAtual = ProjetarAnoAtual(F(Lido::AnoAtual), p.y, hoje);
    f.vendaTotal = F(Lido::VendaTotal);
    f.rentabilidade = F(Lido::Rentabilidade);
    f.inadimplenciaTrimestre = F(Lido::InadimplenciaTrimestre);
    f.inadimplenciaAcumulada = F(Lido::InadimplenciaDPPR) + F(Lido::InadimplenciaD2AU);
    f.capitalGiro = F(Lido::Estoque) + F(Lido::Receber) + F(Lido::PedidosAbertos) +
                    (F(Lido::CaixaCreditos) - F(Lido::CaixaDebitos)) + F(Lido::Antecipados) - F(Lido::Pagar);
    f.capitalGiroAnterior = BalanceteComRecurso(v, Lido::SaldoAnoAnterior, Lido::SaldoTrimestreAnterior);
    f.despesas = F(Lido::Despesas);
    f.variedade = Inteiro(v, Lido::Variedade, "VARIEDADE");
    f.variedadeAnterior = Inteiro(v, Lido::VariedadeAnterior, "VARIEDADE_ANTERIOR");
    f.linhas = Inteiro(v, Lido::Linhas, "LINHAS");
    f.linhasAnterior = Inteiro(v, Lido::LinhasAnterior, "LINHAS_ANTERIOR");
    f.devItens = Inteiro(v, Lido::DevItens, "QTD_ITENS");
    f.devTotal = F(Lido::DevTotal);
    f.devPedidos = Inteiro(v, Lido::DevPedidos, "DEV_PEDIDOS");
    f.perdidos = F(Lido::Perdidos);
    f.perdidosAnterior = BalanceteComRecurso(v, Lido::PerdidosAnoAnterior, Lido::PerdidosTrimestreAnterior);
    f.trimestreAnoAnteriorBike = F(Lido::AnoAnteriorBike);
    f.trimestreAnoAnteriorMoto = F(Lido::AnoAnteriorMoto);
    f.trimestreAnoAnteriorBalcao = F(Lido::AnoAnteriorBalcao);
    f.taaaMoto = F(Lido::TaaaMoto);
    f.taaaBike = F(Lido::TaaaBike);
    f.taaaBalcao = F(Lido::TaaaBalcao);
    f.endividamento = F(Lido::Endividamento);
    f.endividamentoVencido = F(Lido::EndividamentoVencido);

    f.trimestreAtualGeral = f.trimestreAtualBike + f.trimestreAtualMoto;
    f.trimestreAnterior = f.trimestreAnteriorBike + f.trimestreAnteriorMoto;
    f.taaaGeral = f.taaaBike + f.taaaMoto;
    return f;
}

FigurasFilial LerFigurasFilial(TVumoIBDatabase& db, TVumoIBQuery& q, const ValoresPeriodo& p,
                               const std::string& rentCusto, Data hoje) {
    const auto comandos = ComandosFilial(p, rentCusto);
    LeituraFilial leitura(db, q);
    ValoresLidos v;
    std::vector<Valor> linha;
    if (leitura.TentarPrimeiraLinha(ComandoUnico(comandos), linha)) {
        DistribuirLinha(comandos, linha, v);
    } else {
        for (const auto& c : comandos) {
            linha = leitura.PrimeiraLinha(c.sql);
            for (size_t i = 0; i < c.colunas.size(); ++i)
                v[static_cast<size_t>(c.colunas[i])] = i < linha.size() ? linha[i] : Valor();
        }
    }
    leitura.Concluir();
    return CalcularFiguras(v, p, hoje);
}

}  // namespace quodrel

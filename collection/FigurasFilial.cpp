#include "FigurasFilial.h"

#include <limits>
#include <type_traits>
#include <variant>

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
double Real(const ValoresLidos& v, std::string_view nome) {
    const auto it = v.find(nome);
    return it == v.end() ? 0 : it->second.ComoReal();
}

int32_t Inteiro(const Valor& v, std::string_view coluna) {
    const int64_t x = v.ComoInteiro();
    if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max())
        throw EErroDataSet("Valor fora da faixa de inteiros no campo " + std::string(coluna));
    return static_cast<int32_t>(x);
}

// The balance sheet of the same quarter last year, or of the previous quarter
// when that one is not above zero.
double BalanceteComRecurso(const ValoresLidos& v, std::string_view primeiro, std::string_view recurso) {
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
    FigurasFilial f;
    // Every figure a statement of its own gives, into its member.
    for (const ColunaFigura& c : kColunasFiguras) {
        const auto lido = v.find(c.coluna);
        if (lido == v.end()) continue;
        std::visit(
            [&](auto membro) {
                if constexpr (std::is_same_v<decltype(membro), double FigurasFilial::*>) f.*membro = lido->second.ComoReal();
                else f.*membro = Inteiro(lido->second, c.coluna);
            },
            c.membro);
    }
    // The figures made of several answers (kFigurasCalculadas).
    auto F = [&v](std::string_view nome) { return Real(v, nome); };
    f.mediaAnoAtual = ProjetarAnoAtual(F("VENDAS_ANO_ATUAL"), p.y, hoje);
    f.inadimplenciaAcumulada = F("INADIMPLENCIA_DPPR") + F("INADIMPLENCIA_D2AU");
    f.capitalGiro = F("ESTOQUE") + F("RECEBER") + F("PEDIDOS_ABERTOS") + (F("CAIXA_CREDITOS") - F("CAIXA_DEBITOS")) +
                    F("ANTECIPADOS") - F("PAGAR");
    f.capitalGiroAnterior = BalanceteComRecurso(v, "SALDO_ANO_ANTERIOR", "SALDO_TRIMESTRE_ANTERIOR");
    f.perdidosAnterior = BalanceteComRecurso(v, "PERDIDOS_ANO_ANTERIOR", "PERDIDOS_TRIMESTRE_ANTERIOR");
    // The bike and motorcycle lines together; counter sales are in none of these.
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
                v[std::string(c.colunas[i])] = i < linha.size() ? linha[i] : Valor();
        }
    }
    leitura.Concluir();
    return CalcularFiguras(v, p, hoje);
}

}  // namespace quodrel

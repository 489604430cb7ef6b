#include "TabelaRanking.h"

#include "session/SessaoTrimestre.h"

namespace quodrel {

namespace {

QString TextoDe(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

std::array<FiguraResumo, 4> PainelResumo(const ResumoTrimestre& r, const CoresResumo& c) {
    const double valores[4] = {r.meta, r.trimestre, r.ConceitoMedio(), r.premiacao};
    const std::string_view formatos[4] = {kFormatoMoeda, kFormatoMoeda, kFormatoPercentual, kFormatoMoeda};
    // Meta and Trim. Atual by the sales against the goals, Conceito and Premiação by the concept.
    const uint32_t cores[4] = {c.vendas, c.vendas, c.conceito, c.conceito};
    std::array<FiguraResumo, 4> p;
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = {TextoDe(kLegendasResumo[i]), FormatarNumero(valores[i], formatos[i]), valores[i], formatos[i], cores[i]};
    return p;
}

QString QuadroRanking::Titulo() const {
    return QStringLiteral("Ranking das filiais — %1º Trimestre de %2 — %3")
        .arg(trimestre)
        .arg(ano)
        .arg(TextoDe(LegendaDoModo(modo)));
}

TabelaRanking LerTabela(const SessaoTrimestre& sessao, const CoresGrade& grade) {
    TabelaRanking t;
    t.modo = sessao.Modo();
    LeitorGrade leitor(sessao.Resultados());
    const std::vector<std::string> campos = CamposGrade1(t.modo == ModoVisualizacao::Normal ? 0 : 1);
    leitor.DefinirCampos(campos, campos.size());
    for (int c = 0; c < leitor.Colunas(); ++c)
        t.colunas.push_back({leitor.Campos()[static_cast<size_t>(c)], leitor.Legenda(c), leitor.Formato(c), leitor.Largura(c)});
    for (int r = 0; r < leitor.Linhas(); ++r) {
        const ResultadoLinha* resultado = sessao.Resultado(leitor.LinhaFisica(r));
        std::vector<CelulaRanking> linha;
        linha.reserve(static_cast<size_t>(leitor.Colunas()));
        for (int c = 0; c < leitor.Colunas(); ++c)
            linha.push_back({leitor.Texto(r, c), leitor.ValorDe(r, c), leitor.Cores(r, c, resultado, grade),
                             leitor.Faixa(c, resultado), leitor.Dica(r, c).value_or(QString()), leitor.Alinhamento(c)});
        t.linhas.push_back(std::move(linha));
    }
    return t;
}

QuadroRanking MontarQuadro(SessaoTrimestre& sessao, const CoresResumo* cores) {
    QuadroRanking q;
    q.trimestre = sessao.Trimestre();
    q.ano = sessao.Ano();
    q.modo = sessao.Modo();
    q.resumo = sessao.Resumo();
    q.cores = cores ? *cores : ColorirResumo({}, q.resumo, sessao.Parametros());
    struct VoltarAoModo {
        SessaoTrimestre& s;
        ModoVisualizacao m;
        ~VoltarAoModo() {
            if (s.Modo() == m) return;
            s.DefinirModo(m);
            try {
                s.Recalcular();
            } catch (...) {
                // A destructor does not throw; the rows were calculated in this view before.
            }
        }
    } voltar{sessao, sessao.Modo()};
    for (const auto m : {ModoVisualizacao::Normal, ModoVisualizacao::Indices, ModoVisualizacao::Pontos}) {
        if (sessao.Modo() != m) {
            sessao.DefinirModo(m);
            sessao.Recalcular();
        }
        q.tabelas[static_cast<size_t>(m)] = LerTabela(sessao);
    }
    return q;
}

}  // namespace quodrel

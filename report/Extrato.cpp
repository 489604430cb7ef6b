/*
 * Takes the standings of two quarters and the check's flags from the session when built, then
 * assembles a statement per branch. Ler also reads the session live for the cells, the trace and
 * the parameters, so the session must outlive the reader and keep the same quarter loaded while it
 * is in use. The row that Linha returns indexes the standings, the results and the trace alike,
 * which relies on all three sharing the load order.
 */
#include "Extrato.h"

#include "data/Erros.h"
#include "TextoConferencia.h"
#include "data/TDataSetMemoria.h"
#include "scoring/TrimestreVizinho.h"
#include "session/SessaoTrimestre.h"

namespace quodrel {

LeitorExtratos::LeitorExtratos(SessaoTrimestre& s)
    : sessao_(s),
      trimestre_(s.Trimestre()),
      ano_(s.Ano()),
      empresa_(QString::fromStdString(s.NomeEmpresa())),
      atual_(s.Colocacoes()) {
    const TrimestreAno a = TrimestreVizinho(trimestre_, ano_, Sentido::Anterior);
    anterior_ = s.ColocacoesDoTrimestre(a.trimestre, a.ano);
    conferencia_ = s.Conferir(trimestre_, ano_);
}

std::vector<std::string> LeitorExtratos::Filiais() const {
    std::vector<std::string> r;
    for (const ColocacaoFilial& c : atual_) r.push_back(c.filial);
    return r;
}

int LeitorExtratos::Linha(const std::string& filial) const {
    const int linha = sessao_.LinhaDaFilial(filial);
    // The upper bound protects atual_, which Ler indexes with this row without a further test.
    if (linha < 0 || static_cast<size_t>(linha) >= atual_.size())
        throw EErroEntrada("a filial \"" + filial + "\" não tem resultados no " + std::to_string(trimestre_) +
                           "º trimestre de " + std::to_string(ano_));
    return linha;
}

void LeitorExtratos::Conferir(const std::vector<std::string>& filiais) const {
    // Called for its exception alone; the row is discarded.
    for (const std::string& f : filiais) Linha(f);
}

Extrato LeitorExtratos::Ler(const std::string& filial, const QDateTime& agora, const QLocale& local) const {
    const int linha = Linha(filial);
    const TDataSetMemoria& ds = sessao_.Resultados();
    Extrato e;
    e.empresa = empresa_;
    e.filial = QString::fromStdString(filial);
    e.trimestre = trimestre_;
    e.ano = ano_;
    e.posicao = atual_[static_cast<size_t>(linha)].posicao;
    e.filiais = static_cast<int>(atual_.size());
    e.rastro = sessao_.Explicar(linha);
    e.parametros = sessao_.Parametros();
    const TrimestreAno a = TrimestreVizinho(e.trimestre, e.ano, Sentido::Anterior);
    e.trimestreAnterior = a.trimestre;
    e.anoAnterior = a.ano;
    // A branch with no row in that quarter leaves e.anterior empty, while the count below still
    // covers the whole quarter.
    for (const ColocacaoFilial& c : anterior_)
        if (c.filial == filial) e.anterior = c;
    e.filiaisAnterior = static_cast<int>(anterior_.size());
    e.obs = QString::fromStdString(ds.Celula(linha, ds.FieldByName("OBS").Index()).ComoTexto());
    e.usuario = QString::fromStdString(sessao_.Usuario());
    e.emitidoEm = agora;
    // A flagged figure is said under each indicator that reads it: a figure
    // that no indicator reads earns nothing and is left to the check's list.
    const LocaisNumero locais(local);
    for (size_t i = 0; i < kNumIndicadores; ++i)
        for (const std::string_view coluna : {kIndicadores[i].colunaA, kIndicadores[i].colunaB}) {
            // An indicator may lack one of its two columns.
            if (coluna.empty()) continue;
            const TCampo* campo = ds.FindField(coluna);
            // Both outcomes give a temporary, which the reference keeps alive to the end of the
            // loop body. A missing column yields a null value, and the remark is then written
            // without a figure.
            const Valor& v = campo ? ds.Celula(linha, campo->Index()) : Valor();
            for (const Sinalizacao* s : conferencia_.DaColuna(filial, coluna))
                e.observacoes[i].push_back(QStringLiteral("Conferência: ") +
                                           TextoSinalizacao(*s, locais, local, coluna,
                                                            v.Nulo() ? std::nullopt : std::optional(v.ComoReal())));
        }
    return e;
}

}  // namespace quodrel

#include "DelegadoGrade1.h"

#include <QPainter>

#include "ModeloPremiacao.h"
#include "data/TDataSetMemoria.h"
#include "scoring/CorCelula.h"
#include "session/SessaoTrimestre.h"
#include "ui/Cores.h"

namespace quodrel {

DelegadoGrade1::DelegadoGrade1(ModeloPremiacao& modelo, const SessaoTrimestre& sessao, QObject* pai)
    : QStyledItemDelegate(pai), modelo_(modelo), sessao_(sessao) {}

uint32_t DelegadoGrade1::CorDaColuna(const std::string& campo, uint32_t corJanela) {
    if (campo == "Posicao" || campo == "FILIAL") return kCorColunaLoja;
    if (campo == "CONCEITO") return kCorColunaConceito;
    if (campo == "PREMIACAO_FINANCEIRO" || campo == "PREMIACAO_ADMINISTRADOR" || campo == "PREMIACAO_TOTAL")
        return kCorColunaPremio;
    if (campo == "FOLHA_FATURAMENTO" || campo == "CFOLHA_FATURAMENTO" || campo == "FATURAMENTO_FUNC" ||
        campo == "CFATURAMENTO_FUNC")
        return corJanela;
    return kCorBranca;
}

void DelegadoGrade1::Cores(const QModelIndex& indice, bool selecionada, const QPalette& paleta, QColor& fundo,
                           QColor& texto) const {
    const std::string& campo = modelo_.Campos()[static_cast<size_t>(indice.column())];
    const bool loja = campo == "Posicao" || campo == "FILIAL";
    uint32_t f = selecionada ? CorWindows(paleta.color(QPalette::Highlight))
                             : CorDaColuna(campo, CorWindows(paleta.color(QPalette::Base)));
    uint32_t t = selecionada ? CorWindows(paleta.color(QPalette::HighlightedText)) : (loja ? 255u : kCorPreta);
    const TDataSetMemoria& ds = modelo_.DataSet();
    const ColunaGrade* coluna = modelo_.Coluna(indice.column());
    if (coluna && indice.row() < ds.RecordCount()) {
        const int linha = ds.LinhaFisica(indice.row() + 1);
        if (const ResultadoLinha* r = sessao_.Resultado(linha)) {
            bool obsNula = true;
            if (coluna->papel == PapelColuna::Obs)
                if (const TCampo* obs = ds.FindField("OBS")) obsNula = ds.Celula(linha, obs->Index()).Nulo();
            CorCelula(*r, *coluna, obsNula, selecionada, f, t);
        }
    }
    fundo = CorQt(f);
    texto = CorQt(t);
}

void DelegadoGrade1::paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const {
    QColor fundo, texto;
    const bool selecionada = (opcao.state & QStyle::State_Selected) != 0;
    Cores(indice, selecionada, opcao.palette, fundo, texto);
    p->save();
    p->fillRect(opcao.rect, fundo);
    p->setPen(texto);
    p->setFont(opcao.font);
    const QRect area = opcao.rect.adjusted(2, 0, -2, 0);
    const int alinhamento = indice.data(Qt::TextAlignmentRole).toInt();
    p->drawText(area, alinhamento, opcao.fontMetrics.elidedText(indice.data().toString(), Qt::ElideRight, area.width()));
    p->restore();
}

}  // namespace quodrel

#include <xlsxwriter.h>

#include <map>
#include <memory>
#include <tuple>

#include "ExportarRanking.h"
#include "data/Erros.h"
#include "scoring/CorCelula.h"
#include "report/Cores.h"

namespace quodrel {

namespace {

lxw_color_t Rgb(uint32_t tcolor) {
    return ((tcolor & 0xFFu) << 16) | (tcolor & 0xFF00u) | ((tcolor >> 16) & 0xFFu);
}

// The grid's display formats as a spreadsheet reads them: a percent sign is
// text there (the figures are already in percent), not a scaling by 100.
std::string FormatoPlanilha(std::string_view formato) {
    std::string r;
    for (const char c : formato) r += c == '%' ? std::string("\"%\"") : std::string(1, c);
    return r;
}

class Formatos {
public:
    explicit Formatos(lxw_workbook* w) : w_(w) {}
    lxw_format* Celula(uint32_t fundo, uint32_t fonte, const std::string& numero, bool negrito, int alinhamento) {
        const auto chave = std::make_tuple(fundo, fonte, numero, negrito, alinhamento);
        if (auto it = cache_.find(chave); it != cache_.end()) return it->second;
        lxw_format* f = workbook_add_format(w_);
        format_set_bg_color(f, Rgb(fundo));
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_font_color(f, Rgb(fonte));
        format_set_font_name(f, "Arial");
        format_set_font_size(f, 9);
        format_set_border(f, LXW_BORDER_THIN);
        format_set_border_color(f, 0xC0C0C0);
        if (!numero.empty()) format_set_num_format(f, numero.c_str());
        if (negrito) format_set_bold(f);
        if (alinhamento & Qt::AlignHCenter) format_set_align(f, LXW_ALIGN_CENTER);
        else if (alinhamento & Qt::AlignRight) format_set_align(f, LXW_ALIGN_RIGHT);
        cache_[chave] = f;
        return f;
    }

private:
    lxw_workbook* w_;
    std::map<std::tuple<uint32_t, uint32_t, std::string, bool, int>, lxw_format*> cache_;
};

void Verificar(lxw_error e, const std::string& caminho) {
    if (e != LXW_NO_ERROR)
        throw EErroArquivo("Não foi possível gravar a planilha \"" + caminho + "\": " + lxw_strerror(e));
}

// The table's header at row cabecalho and its rows under it, each cell on
// its colours and in its column's number format.
void EscreverTabela(lxw_worksheet* ws, Formatos& formatos, const TabelaRanking& t, lxw_row_t cabecalho,
                    const std::string& caminho) {
    for (size_t c = 0; c < t.colunas.size(); ++c) {
        const auto col = static_cast<lxw_col_t>(c);
        worksheet_set_column(ws, col, col, t.colunas[c].largura / 6.0, nullptr);
        Verificar(worksheet_write_string(ws, cabecalho, col, t.colunas[c].legenda.toStdString().c_str(),
                                         formatos.Celula(kCorTitulo, kCorBranca, "", true, Qt::AlignHCenter)),
                  caminho);
    }
    for (size_t r = 0; r < t.linhas.size(); ++r) {
        const auto row = static_cast<lxw_row_t>(cabecalho + 1 + r);
        for (size_t c = 0; c < t.linhas[r].size(); ++c) {
            const CelulaRanking& cel = t.linhas[r][c];
            const auto col = static_cast<lxw_col_t>(c);
            lxw_format* f = formatos.Celula(cel.cores.fundo, cel.cores.fonte, FormatoPlanilha(t.colunas[c].formato),
                                            false, cel.alinhamento);
            if (cel.valor.Nulo()) Verificar(worksheet_write_blank(ws, row, col, f), caminho);
            else if (cel.valor.Inteiro() || cel.valor.Real())
                Verificar(worksheet_write_number(ws, row, col, cel.valor.ComoReal(), f), caminho);
            else Verificar(worksheet_write_string(ws, row, col, cel.valor.ComoTexto().c_str(), f), caminho);
        }
    }
}

void GravarFolha(lxw_workbook* w, Formatos& formatos, const QuadroRanking& q, const TabelaRanking& t,
                 const std::string& caminho) {
    const std::string nome(LegendaDoModo(t.modo));
    lxw_worksheet* ws = workbook_add_worksheet(w, nome.c_str());
    if (!ws) throw EErroArquivo("Não foi possível criar a folha \"" + nome + "\" da planilha \"" + caminho + "\"");
    lxw_format* titulo = workbook_add_format(w);
    format_set_bold(titulo);
    format_set_font_size(titulo, 12);
    QuadroRanking comEstaVisao = q;
    comEstaVisao.modo = t.modo;
    Verificar(worksheet_write_string(ws, 0, 0, comEstaVisao.Titulo().toStdString().c_str(), titulo), caminho);
    // The summary panel: caption, then the figure on its rectangle's colour.
    const auto resumo = q.Resumo();
    for (size_t i = 0; i < resumo.size(); ++i) {
        const FiguraResumo& f = resumo[i];
        const auto col = static_cast<lxw_col_t>(i * 3);
        Verificar(worksheet_write_string(ws, 1, col, f.legenda.toStdString().c_str(),
                                         formatos.Celula(kCorBranca, kCorPreta, "", true, 0)),
                  caminho);
        Verificar(worksheet_write_number(ws, 1, static_cast<lxw_col_t>(col + 1), f.valor,
                                         formatos.Celula(f.cor, kCorPreta, FormatoPlanilha(f.formato), true, Qt::AlignRight)),
                  caminho);
    }
    constexpr lxw_row_t kCabecalho = 3;
    EscreverTabela(ws, formatos, t, kCabecalho, caminho);
    // The header and the branch ("Pos.", "Loja") stay in sight.
    worksheet_freeze_panes(ws, kCabecalho + 1, 2);
    worksheet_set_landscape(ws);
    worksheet_fit_to_pages(ws, 1, 0);
    if (t.modo == q.modo) worksheet_activate(ws);
}

}  // namespace

void GravarXlsx(const QuadroRanking& q, const std::string& caminho) {
    lxw_workbook* w = workbook_new(caminho.c_str());
    if (!w) throw EErroArquivo("Não foi possível criar a planilha \"" + caminho + "\"");
    Formatos formatos(w);
    try {
        for (const TabelaRanking& t : q.tabelas) GravarFolha(w, formatos, q, t, caminho);
    } catch (...) {
        workbook_close(w);
        throw;
    }
    Verificar(workbook_close(w), caminho);
}

void GravarXlsxTabela(const TabelaRanking& t, const QString& titulo, const QStringList& notas,
                      const std::string& caminho) {
    lxw_workbook* w = workbook_new(caminho.c_str());
    if (!w) throw EErroArquivo("Não foi possível criar a planilha \"" + caminho + "\"");
    Formatos formatos(w);
    try {
        lxw_worksheet* ws = workbook_add_worksheet(w, nullptr);
        if (!ws) throw EErroArquivo("Não foi possível criar a folha da planilha \"" + caminho + "\"");
        lxw_format* negrito = workbook_add_format(w);
        format_set_bold(negrito);
        format_set_font_size(negrito, 12);
        Verificar(worksheet_write_string(ws, 0, 0, titulo.toStdString().c_str(), negrito), caminho);
        lxw_row_t linha = 1;
        for (const QString& n : notas) Verificar(worksheet_write_string(ws, linha++, 0, n.toStdString().c_str(), nullptr), caminho);
        const lxw_row_t cabecalho = linha + 1;
        EscreverTabela(ws, formatos, t, cabecalho, caminho);
        worksheet_freeze_panes(ws, cabecalho + 1, 1);
        worksheet_set_landscape(ws);
        worksheet_fit_to_pages(ws, 1, 0);
    } catch (...) {
        workbook_close(w);
        throw;
    }
    Verificar(workbook_close(w), caminho);
}

}  // namespace quodrel

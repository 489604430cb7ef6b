#include <xlsxwriter.h>

#include <functional>
#include <unordered_map>
#include <vector>

#include "ExportarRanking.h"
#include "data/Erros.h"
#include "data/NomeTrimestre.h"
#include "report/Cores.h"
#include "report/TotaisRanking.h"
#include "scoring/CorCelula.h"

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

// The workbook's cell formats, each made once: a format is looked up for
// every cell, by its colours, its number format (by its place among those
// seen), its weight and its alignment.
class Formatos {
public:
    explicit Formatos(lxw_workbook* w) : w_(w) {}
    // The place of a display format, for Celula.
    int Numero(std::string_view formato) {
        const std::string f = FormatoPlanilha(formato);
        for (size_t i = 0; i < numeros_.size(); ++i)
            if (numeros_[i] == f) return static_cast<int>(i);
        numeros_.push_back(f);
        return static_cast<int>(numeros_.size() - 1);
    }
    lxw_format* Celula(uint32_t fundo, uint32_t fonte, int numero, bool negrito, int alinhamento) {
        const int lado = alinhamento & Qt::AlignHCenter ? 1 : alinhamento & Qt::AlignRight ? 2 : 0;
        const uint64_t chave = (uint64_t{fundo & 0xFFFFFFu} << 40) | (uint64_t{fonte & 0xFFFFFFu} << 16) |
                               (static_cast<uint64_t>(numero & 0xFFF) << 4) | (negrito ? 8u : 0u) |
                               static_cast<uint64_t>(lado);
        if (auto it = cache_.find(chave); it != cache_.end()) return it->second;
        lxw_format* f = workbook_add_format(w_);
        format_set_bg_color(f, Rgb(fundo));
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_font_color(f, Rgb(fonte));
        format_set_font_name(f, "Arial");
        format_set_font_size(f, 9);
        format_set_border(f, LXW_BORDER_THIN);
        format_set_border_color(f, 0xC0C0C0);
        if (!numeros_[static_cast<size_t>(numero)].empty())
            format_set_num_format(f, numeros_[static_cast<size_t>(numero)].c_str());
        if (negrito) format_set_bold(f);
        if (lado == 1) format_set_align(f, LXW_ALIGN_CENTER);
        else if (lado == 2) format_set_align(f, LXW_ALIGN_RIGHT);
        cache_.emplace(chave, f);
        return f;
    }
    lxw_format* Titulo() {
        if (!titulo_) {
            titulo_ = workbook_add_format(w_);
            format_set_bold(titulo_);
            format_set_font_size(titulo_, 12);
        }
        return titulo_;
    }
    lxw_format* QuebraTexto() {
        if (!quebra_) {
            quebra_ = workbook_add_format(w_);
            format_set_text_wrap(quebra_);
            format_set_align(quebra_, LXW_ALIGN_VERTICAL_TOP);
        }
        return quebra_;
    }

private:
    lxw_workbook* w_;
    std::vector<std::string> numeros_;
    std::unordered_map<uint64_t, lxw_format*> cache_;
    lxw_format* titulo_ = nullptr;
    lxw_format* quebra_ = nullptr;
};

class Folha {
public:
    // An empty name: the workbook's own ("Sheet1").
    Folha(lxw_workbook* w, const std::string& nome, const std::string& caminho) : caminho_(caminho) {
        ws_ = workbook_add_worksheet(w, nome.empty() ? nullptr : nome.c_str());
        if (!ws_)
            throw EErroArquivo("Não foi possível criar a folha " + (nome.empty() ? "" : "\"" + nome + "\" ") +
                               "da planilha \"" + caminho + "\"");
    }
    lxw_worksheet* operator->() const { return ws_; }
    operator lxw_worksheet*() const { return ws_; }

    void Verificar(lxw_error e) const {
        if (e != LXW_NO_ERROR)
            throw EErroArquivo("Não foi possível gravar a planilha \"" + caminho_ + "\": " + lxw_strerror(e));
    }
    void Texto(lxw_row_t r, lxw_col_t c, const QString& t, lxw_format* f) {
        texto_ = t.toStdString();
        Verificar(worksheet_write_string(ws_, r, c, texto_.c_str(), f));
    }
    void Valor(lxw_row_t r, lxw_col_t c, const quodrel::Valor& v, lxw_format* f) {
        if (v.Nulo()) {
            Verificar(worksheet_write_blank(ws_, r, c, f));
        } else if (v.Inteiro() || v.Real()) {
            Verificar(worksheet_write_number(ws_, r, c, v.ComoReal(), f));
        } else {
            texto_.assign(v.Texto() ? std::string(v.TextoBruto()) : v.ComoTexto());
            Verificar(worksheet_write_string(ws_, r, c, texto_.c_str(), f));
        }
    }

private:
    lxw_worksheet* ws_;
    const std::string& caminho_;
    std::string texto_;  // the C string a cell's text is handed over in
};

// A text inside a printed header or footer, where "&" starts a code.
std::string SemCodigos(const QString& t) {
    std::string r;
    for (const char c : t.toStdString()) {
        if (c == '&') r += '&';
        r += c;
    }
    return r;
}

// What every printed page of a sheet carries: the firm and the title above,
// the moment, the user and the page number below. A spreadsheet takes at
// most 255 characters for each; a firm's name too long for that is cut.
void CabecalhoERodape(Folha& ws, const QuadroRanking& q, const QString& titulo) {
    const std::string centro = "&C&\"Arial,Bold\"" + SemCodigos(titulo);
    QString empresa = q.empresa;
    std::string esquerda = SemCodigos(empresa);
    while (!empresa.isEmpty() && esquerda.size() + centro.size() + 5 > 255) {
        empresa.chop(1);
        esquerda = SemCodigos(empresa) + "…";
    }
    ws.Verificar(worksheet_set_header(ws, ((esquerda.empty() ? "" : "&L" + esquerda) + centro).c_str()));
    ws.Verificar(worksheet_set_footer(ws, ("&L" + SemCodigos(q.Emissao()) + "&RPágina &P de &N").c_str()));
}

void Impressao(Folha& ws) {
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9);  // A4
}

// The columns' captions on the grid titles' colour, in row linha, and their
// widths; the number format of each column, for EscreverLinha.
std::vector<int> Titulos(Folha& ws, Formatos& formatos, const std::vector<ColunaRanking>& colunas, lxw_row_t linha) {
    std::vector<int> numeros;
    for (size_t c = 0; c < colunas.size(); ++c) {
        const auto col = static_cast<lxw_col_t>(c);
        worksheet_set_column(ws, col, col, colunas[c].largura / 6.0, nullptr);
        ws.Texto(linha, col, colunas[c].legenda,
                 formatos.Celula(kCorTitulo, kCorBranca, formatos.Numero(""), true, Qt::AlignHCenter));
        numeros.push_back(formatos.Numero(colunas[c].formato));
    }
    return numeros;
}

// A row's cells, each on its colours and in its column's number format; a
// total (negrito) is money whatever its column shows in the view.
void EscreverLinha(Folha& ws, Formatos& formatos, lxw_row_t linha, const std::vector<CelulaRanking>& celulas,
                   const std::vector<int>& numeros, bool negrito) {
    for (size_t c = 0; c < celulas.size(); ++c) {
        const CelulaRanking& cel = celulas[c];
        const int numero = negrito && !cel.valor.Nulo() ? formatos.Numero(kFormatoMoeda) : numeros[c];
        ws.Valor(linha, static_cast<lxw_col_t>(c), cel.valor,
                 formatos.Celula(cel.cores.fundo, cel.cores.fonte, numero, negrito, cel.alinhamento));
    }
}

// A workbook made by escrever, closed whole; EErroArquivo when it cannot be.
void GravarLivro(const std::string& caminho, const std::function<void(lxw_workbook*, Formatos&)>& escrever) {
    lxw_workbook* w = workbook_new(caminho.c_str());
    if (!w) throw EErroArquivo("Não foi possível criar a planilha \"" + caminho + "\"");
    try {
        Formatos formatos(w);
        escrever(w, formatos);
        const lxw_error e = workbook_close(w);
        w = nullptr;
        if (e != LXW_NO_ERROR)
            throw EErroArquivo("Não foi possível gravar a planilha \"" + caminho + "\": " + lxw_strerror(e));
    } catch (...) {
        if (w) workbook_close(w);
        throw;
    }
}

// Each of the three views on a sheet: the title, the summary panel, the
// column captions, the rows as they are read, then the goal and the total.
void GravarVisao(lxw_workbook* w, Formatos& formatos, const QuadroRanking& q, const VisaoRanking& v,
                 const std::string& caminho) {
    Folha ws(w, std::string(LegendaDoModo(v.Modo())), caminho);
    ws.Texto(0, 0, q.Titulo(v.Modo()), formatos.Titulo());
    const int semFormato = formatos.Numero("");
    // The summary panel: caption, then the figure on its rectangle's colour.
    const auto resumo = q.Resumo();
    for (size_t i = 0; i < resumo.size(); ++i) {
        const FiguraResumo& f = resumo[i];
        const auto col = static_cast<lxw_col_t>(i * 3);
        ws.Texto(1, col, f.legenda, formatos.Celula(kCorBranca, kCorPreta, semFormato, true, 0));
        ws.Verificar(worksheet_write_number(
            ws, 1, static_cast<lxw_col_t>(col + 1), f.valor,
            formatos.Celula(f.cor, kCorPreta, formatos.Numero(f.formato), true, Qt::AlignRight)));
    }
    constexpr lxw_row_t kCabecalho = 3;
    const auto& colunas = v.Colunas();
    const std::vector<int> numeros = Titulos(ws, formatos, colunas, kCabecalho);
    std::vector<CelulaRanking> linha;
    lxw_row_t row = kCabecalho + 1;
    for (int r = 0; r < v.Linhas(); ++r, ++row) {
        v.LerLinha(r, linha, false);
        EscreverLinha(ws, formatos, row, linha, numeros, false);
    }
    for (const auto& total : LinhasTotais(q, colunas)) EscreverLinha(ws, formatos, row++, total, numeros, true);

    // The header and the branch ("Pos.", "Loja") stay in sight, and on every printed page.
    worksheet_freeze_panes(ws, kCabecalho + 1, 2);
    Impressao(ws);
    ws.Verificar(worksheet_repeat_rows(ws, kCabecalho, kCabecalho));
    ws.Verificar(worksheet_repeat_columns(ws, 0, 1));
    // Two pages side by side at a legible size rather than one at a size no
    // board reads; each row of pages across before the next.
    worksheet_fit_to_pages(ws, 2, 0);
    worksheet_print_across(ws);
    CabecalhoERodape(ws, q, q.Titulo(v.Modo()));
    if (v.Modo() == q.modo) worksheet_activate(ws);
}

// What the colours mean, with the quarter's band percentages.
void GravarLegenda(lxw_workbook* w, Formatos& formatos, const QuadroRanking& q, const std::string& caminho) {
    Folha ws(w, "Legenda", caminho);
    const QString titulo =
        QStringLiteral("Legenda das cores — %1").arg(QString::fromStdString(NomeTrimestre(q.trimestre, q.ano)));
    ws.Texto(0, 0, titulo, formatos.Titulo());
    const int semFormato = formatos.Numero("");
    ws.Texto(2, 0, QStringLiteral("Cor"), formatos.Celula(kCorTitulo, kCorBranca, semFormato, true, Qt::AlignHCenter));
    ws.Texto(2, 1, QStringLiteral("Nome"), formatos.Celula(kCorTitulo, kCorBranca, semFormato, true, 0));
    ws.Texto(2, 2, QStringLiteral("O que quer dizer"), formatos.Celula(kCorTitulo, kCorBranca, semFormato, true, 0));
    lxw_row_t row = 3;
    for (const ItemLegenda& item : q.legenda) {
        ws.Verificar(worksheet_write_blank(ws, row, 0, formatos.Celula(item.cor, kCorPreta, semFormato, false, 0)));
        ws.Texto(row, 1, item.titulo, formatos.Celula(kCorBranca, kCorPreta, semFormato, true, 0));
        ws.Texto(row, 2, item.texto, formatos.Celula(kCorBranca, kCorPreta, semFormato, false, 0));
        ++row;
    }
    worksheet_set_column(ws, 0, 0, 8, nullptr);
    worksheet_set_column(ws, 1, 1, 22, nullptr);
    worksheet_set_column(ws, 2, 2, 90, formatos.QuebraTexto());
    Impressao(ws);
    worksheet_fit_to_pages(ws, 1, 0);
    CabecalhoERodape(ws, q, titulo);
}

}  // namespace

void GravarXlsx(const QuadroRanking& q, SessaoTrimestre& sessao, const std::string& caminho) {
    GravarLivro(caminho, [&](lxw_workbook* w, Formatos& formatos) {
        // The properties are copied by the workbook.
        const std::string titulo = q.Titulo().toStdString(), empresa = q.empresa.toStdString(),
                          autor = q.usuario.toStdString();
        lxw_doc_properties propriedades{};
        propriedades.title = const_cast<char*>(titulo.c_str());
        propriedades.company = const_cast<char*>(empresa.c_str());
        propriedades.author = const_cast<char*>(autor.c_str());
        workbook_set_properties(w, &propriedades);
        PercorrerVisoes(sessao, [&](const VisaoRanking& v) { GravarVisao(w, formatos, q, v, caminho); });
        GravarLegenda(w, formatos, q, caminho);
    });
}

void GravarXlsxTabela(const TabelaRanking& t, const QString& titulo, const QStringList& notas,
                      const std::string& caminho) {
    GravarLivro(caminho, [&](lxw_workbook* w, Formatos& formatos) {
        Folha ws(w, {}, caminho);
        ws.Texto(0, 0, titulo, formatos.Titulo());
        lxw_row_t linha = 1;
        for (const QString& n : notas) ws.Texto(linha++, 0, n, nullptr);
        const lxw_row_t cabecalho = linha + 1;
        const std::vector<int> numeros = Titulos(ws, formatos, t.colunas, cabecalho);
        lxw_row_t row = cabecalho + 1;
        for (const auto& celulas : t.linhas) EscreverLinha(ws, formatos, row++, celulas, numeros, false);
        worksheet_freeze_panes(ws, cabecalho + 1, 1);
        worksheet_set_landscape(ws);
        worksheet_fit_to_pages(ws, 1, 0);
    });
}

}  // namespace quodrel

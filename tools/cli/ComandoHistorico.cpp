// historico: the change history, newest first, as CSV.
#include <iostream>

#include "Argumentos.h"
#include "schema/Colunas.h"
#include "session/SessaoTrimestre.h"
#include "tools/Csv.h"

namespace quodrel::cli {

namespace {

// The characters the history's CHAVE keeps (the branch, or the parameter's
// key, that --filial is compared with), as historico.sql declares the column.
constexpr size_t LarguraDaChave() {
    using schema::detalhe::MesmaPalavra;
    schema::detalhe::Palavras p(schema::kScriptHistorico);
    std::string_view antes2, antes1;
    for (std::string_view w = p.Proxima(); !w.empty(); w = p.Proxima()) {
        if (w == "(" && MesmaPalavra(antes2, "CHAVE") && MesmaPalavra(antes1, "VARCHAR")) {
            size_t n = 0;
            for (const char c : p.Proxima()) n = c >= '0' && c <= '9' ? n * 10 + static_cast<size_t>(c - '0') : 0;
            return n;
        }
        antes2 = antes1;
        antes1 = w;
    }
    return 0;
}
constexpr size_t kLarguraChave = LarguraDaChave();
static_assert(kLarguraChave > 0, "historico.sql declares CHAVE as VARCHAR(n)");

// Characters, not bytes: the option comes in UTF-8.
size_t Caracteres(const std::string& s) {
    size_t n = 0;
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace

int Historico(const Argumentos& a) {
    FiltroHistorico f;
    const bool comTrimestre = a.opcoes.count("quarter"), comAno = a.opcoes.count("year");
    if (comTrimestre != comAno) throw ErroUso("--quarter e --year vão juntos");
    if (comTrimestre) {
        const TrimestreAno t = LerTrimestre(a);
        f.trimestre = t.trimestre;
        f.ano = t.ano;
    }
    if (const auto it = a.opcoes.find("filial"); it != a.opcoes.end()) {
        // The server would refuse it in its own words, or the web server find nothing.
        if (Caracteres(it->second) > kLarguraChave)
            throw ErroPedido("--filial: um nome de " + std::to_string(Caracteres(it->second)) +
                             " caracteres; o histórico guarda nomes de até " + std::to_string(kLarguraChave));
        f.filial = it->second;
    }
    if (const auto it = a.opcoes.find("acao"); it != a.opcoes.end()) {
        bool conhecida = false;
        std::string lista;
        const size_t n = std::size(kAcoesHistorico);
        for (size_t i = 0; i < n; ++i) {
            conhecida = conhecida || kAcoesHistorico[i] == it->second;
            lista += std::string(i == 0 ? "" : i + 1 == n ? " ou " : ", ") + std::string(kAcoesHistorico[i]);
        }
        if (!conhecida) throw ErroUso("--acao deve ser " + lista);
        f.acao = it->second;
    }
    Texto(a, "database", nullptr, nullptr);
    SessaoTrimestre sessao;
    Conectar(sessao, a);
    if (!sessao.HistoricoAtivo()) {
        std::cerr << "quodrel-cli: " << kHistoricoDesativado << "\n";
        return 1;
    }
    // Read whole before the first line goes out: a failure leaves no half CSV behind.
    const std::vector<LinhaHistorico> linhas = sessao.LerHistorico(f);
    std::cout << "ID,MOMENTO,USUARIO,ESTACAO,ACAO,TRIMESTRE,ANO,CHAVE,COLUNA,VALOR_ANTERIOR,VALOR_NOVO\r\n";
    auto opcional = [](const auto& v) { return v ? CelulaCsv(Valor(*v)) : std::string(); };
    for (const LinhaHistorico& l : linhas)
        std::cout << l.id << "," << FormatarMomento(l.momento) << "," << CampoCsv(l.usuario) << ","
                  << CampoCsv(l.estacao) << "," << CampoCsv(l.acao) << "," << opcional(l.trimestre) << ","
                  << opcional(l.ano) << "," << CampoCsv(l.chave) << "," << CampoCsv(l.coluna) << ","
                  << opcional(l.anterior) << "," << opcional(l.novo) << "\r\n";
    std::cout.flush();
    return std::cout ? 0 : 1;
}

}  // namespace quodrel::cli

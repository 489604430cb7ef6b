/*
 * Writes a batch of branch statements as separate PDF files in one folder. The branch list is
 * checked and the folder tried before the first statement is made, and the names of the whole
 * batch are worked out up front, so that name i belongs to branch i. A failure stops the batch but
 * leaves in place the files already written.
 */
#include "ExtratosFiliais.h"

#include <QDateTime>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "ArquivoTemporario.h"
#include "data/Erros.h"

namespace quodrel {

namespace {

bool RecusadoEmNome(unsigned char c) {
    if (c == '/' || c == '\\' || c == '\0') return true;
#ifdef _WIN32
    if (c < 0x20 || std::string_view(":*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) return true;
#endif
    return false;
}

// Used only to compare names, never to write them. The lambda takes unsigned char because a
// negative value passed to tolower is undefined, and UTF-8 bytes from 0x80 up would be negative in
// a signed char.
std::string SemCaixa(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Lista(const std::vector<std::string>& nomes) {
    std::string r;
    for (const std::string& n : nomes) r += (r.empty() ? "" : ", ") + n;
    return r;
}

}  // namespace

std::string NomeArquivoExtrato(int trimestre, int ano, std::string_view filial) {
    std::string nome(filial);
    // Goes byte by byte, so multi-byte UTF-8 letters pass whole. Different branches can end up
    // equal here: "A/B" and "A_B" both give "A_B".
    for (char& c : nome)
        if (RecusadoEmNome(static_cast<unsigned char>(c))) c = '_';
    return "Extrato " + std::to_string(trimestre) + "-" + std::to_string(ano) + " " + nome + ".pdf";
}

std::vector<std::string> NomesArquivosExtratos(int trimestre, int ano, const std::vector<std::string>& filiais) {
    std::vector<std::string> r;
    std::set<std::string> usados;
    for (const std::string& f : filiais) {
        const std::string base = NomeArquivoExtrato(trimestre, ano, f);
        std::string nome = base;
        // The 4 is the length of ".pdf". "A/B", "A_B" and "a_b" give "A_B.pdf", "A_B (2).pdf" and
        // "a_b (3).pdf" after the common prefix, since "a_b (2)" is already taken once case is
        // ignored.
        for (int n = 2; usados.count(SemCaixa(nome)); ++n)
            nome = base.substr(0, base.size() - 4) + " (" + std::to_string(n) + ").pdf";
        usados.insert(SemCaixa(nome));
        r.push_back(nome);
    }
    return r;
}

void PrepararPasta(const std::string& pasta) {
    namespace fs = std::filesystem;
    std::error_code erro;
    // The error_code form reports a failure instead of throwing, so that it leaves as
    // EErroArquivo; a folder that already exists is no error.
    fs::create_directories(pasta, erro);
    if (erro || !fs::is_directory(pasta))
        throw EErroArquivo("Não foi possível criar a pasta \"" + pasta + "\"" +
                           (erro ? ": " + erro.message() : std::string(": já existe um arquivo com esse nome")));
    // A file made and removed: whatever refuses it refuses the statements.
    ArquivoTemporario sonda((fs::path(pasta) / "Extrato").string());
}

std::vector<std::string> GravarExtratos(const LeitorExtratos& leitor, const std::vector<std::string>& filiais,
                                        const std::string& pasta, const OpcoesExtrato& opcoes,
                                        const std::function<void(const ProgressoExtratos&)>& progresso) {
    leitor.Conferir(filiais);
    PrepararPasta(pasta);
    const std::vector<std::string> nomes = NomesArquivosExtratos(leitor.Trimestre(), leitor.Ano(), filiais);
    // Taken once, so that every statement of the batch carries the same moment.
    const QDateTime agora = QDateTime::currentDateTime();
    const int total = static_cast<int>(filiais.size());
    std::vector<std::string> gravados, filiaisGravadas;
    for (size_t i = 0; i < filiais.size(); ++i) {
        if (progresso) progresso({static_cast<int>(i), total, filiais[i]});
        try {
            const QByteArray pdf = PdfDoExtrato(leitor.Ler(filiais[i], agora, opcoes.local), opcoes);
            const std::string destino = (std::filesystem::path(pasta) / nomes[i]).string();
            GravarArquivo(destino, std::string_view(pdf.constData(), static_cast<size_t>(pdf.size())));
            // Noted only after GravarArquivo has returned, so the error below never lists an
            // unfinished file.
            gravados.push_back(destino);
            filiaisGravadas.push_back(filiais[i]);
        } catch (const EErroQuodrel& e) {
            // With nothing written yet the error goes on as it came; later it keeps its type and
            // gains the list of finished branches.
            if (filiaisGravadas.empty()) throw;
            throw EErroQuodrel(e.Tipo(), std::string(e.what()) + ". O extrato de " + filiais[i] +
                                             " não foi gravado; já gravados: " + Lista(filiaisGravadas) + ".");
        }
    }
    if (progresso) progresso({total, total, {}});
    return gravados;
}

}  // namespace quodrel

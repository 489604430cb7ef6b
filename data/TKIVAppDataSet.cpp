#include "TKIVAppDataSet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Erros.h"
#include "JanelaEspera.h"
#include "Compactacao.h"
#include "PacoteXml.h"
#include "PaginaErroWeb.h"
#include "Texto.h"
#include "Utilitarios.h"

namespace quodrel {

namespace {
std::string CodigoU(uint32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", c);
    return buf;
}
}  // namespace

void VerificarTextoParaServidorWeb(std::string_view texto, const std::string& quem, size_t maximo) {
    size_t i = 0, caracteres = 0;
    while (i < texto.size()) {
        const size_t aqui = i;
        uint32_t c = 0;
        if (!LerCodigoUtf8(texto, i, c))
            throw EErroValor(quem + " não é um texto válido: os bytes a partir da posição " + std::to_string(aqui + 1) +
                             " não formam UTF-8");
        if (c == 0)
            throw EErroValor(quem + " contém o caractere nulo (NUL), que o servidor web não recebe");
        if (!ExisteEmWin1252(c))
            throw EErroValor(quem + " contém o caractere \u201C" + std::string(texto.substr(aqui, i - aqui)) +
                             "\u201D (" + CodigoU(c) +
                             "), que não existe em Windows-1252, o conjunto de caracteres do servidor web");
        ++caracteres;
    }
    if (caracteres > maximo)
        throw EErroValor(quem + " tem " + std::to_string(caracteres) +
                         " caracteres; um texto escrito no comando enviado ao servidor web tem no máximo " +
                         std::to_string(maximo));
}

std::string LiteralDoParametro(const TParam& p) {
    const Valor& v = p.Value();
    // A missing value is NULL, not an empty text that would break the statement.
    if (v.Nulo()) return "NULL";
    const std::string quem = "O valor do parâmetro " + p.Name();
    switch (p.DataType()) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
        case TFieldType::ftLargeint:
        case TFieldType::ftBytes:
        case TFieldType::ftVarBytes: return std::to_string(v.ComoInteiro());
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
            if (!std::isfinite(v.ComoReal())) throw EErroValor(quem + " não é um número finito");
            return FloatParaTextoSQL(v.ComoReal());
        case TFieldType::ftDate:
        case TFieldType::ftDateTime:
        case TFieldType::ftTimeStamp: return "'" + FormatarDataSQL(v.ComoData()) + "'";
        case TFieldType::ftTime: {
            const int s = (v.EhHora() ? std::get<Hora>(v.Bruto()) : HoraDeDataHora(v.ComoDataHora())).decimilesimos / 10000;
            char buf[16];
            std::snprintf(buf, sizeof buf, "'%02d:%02d:%02d'", s / 3600, s / 60 % 60, s % 60);
            return buf;
        }
        default: {
            const std::string t = v.ComoTexto();
            VerificarTextoParaServidorWeb(t, quem, kMaximoLiteralServidorWeb);
            return LiteralSQL(t);
        }
    }
}

std::string TKIVAppDataSet::MontarSQLComParametros(const std::string& sql) const {
    std::string s;
    s.reserve(sql.size() + 16);
    for (size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i] == '\r' || sql[i] == '\n' ? ' ' : sql[i];
        s += c;
        if (c == '=' && i + 1 < sql.size() && sql[i + 1] == ':') s += ' ';
    }
    const Delimitadores& delim = DelimitadoresPadrao();
    std::string r;
    r.reserve(s.size() + 64);
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\'') {
            // A literal of the statement itself: copied as it stands.
            size_t j = i + 1;
            while (j < s.size()) {
                if (s[j] == '\'') {
                    if (j + 1 < s.size() && s[j + 1] == '\'') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            r.append(s, i, j - i);
            i = j;
            continue;
        }
        if (c == ':' && (i == 0 || delim(s[i - 1]))) {
            size_t j = i + 1;
            while (j < s.size() && !delim(s[j])) ++j;
            const std::string_view nome(s.data() + i + 1, j - i - 1);
            const TParam* achado = nullptr;
            for (const auto& p : params_)
                if (IguaisSemCaixa(p.Name(), nome)) {
                    achado = &p;
                    break;
                }
            if (achado && !nome.empty()) {
                r += LiteralDoParametro(*achado);
                i = j;
                continue;
            }
        }
        r += c;
        ++i;
    }
    return r;
}

std::string TKIVAppDataSet::ExtrairMensagemErroWeb(const std::string& resposta) {
    return MensagemPaginaErroWeb(resposta);
}

std::string TKIVAppDataSet::DescompactarStream(std::string_view origem) const {
    return Descompactar(origem, static_cast<size_t>(std::min<uint64_t>(http_.respostaMaxima, SIZE_MAX)));
}

void TKIVAppDataSet::CarregarDados(std::string_view pacote) {
    // A refused packet leaves the dataset closed, never with the rows of an
    // earlier read as if they were this one's.
    try {
        size_t i = 0;
        while (i < pacote.size() && (pacote[i] == ' ' || pacote[i] == '\r' || pacote[i] == '\n' || pacote[i] == '\t'))
            ++i;
        const std::string_view p = pacote.substr(i);
        if (ComecaCom(p, "\x96\x19\xE0\xBD"))
            throw EErroPacote("O servidor web respondeu no formato binário de pacote, que este módulo não lê; "
                              "a resposta deve vir em XML");
        if (!ComecaCom(p, "<") && !ComecaCom(p, "\xEF\xBB\xBF"))
            throw EErroPacote("A resposta do servidor web não é um pacote de dados");
        // The whole packet is read before the dataset lays out its fields,
        // so that a packet malformed anywhere is refused as such first.
        LeitorPacoteXml leitor(p);
        // The cells of the rows loaded before are taken over, not let go.
        std::vector<uint8_t> ocupadas;
        std::vector<Valor> linhas = TomarCelulas(ocupadas);
        leitor.LerLinhasSobre(linhas, CamposCalculadosDefinidos(), ocupadas);
        std::vector<ColunaCarga> colunas;
        for (const auto& c : leitor.Campos()) colunas.push_back({c.nome, c.tipo, c.tamanho});
        IniciarCarga(colunas);
        if (CamposCalculadosNaCarga() != CamposCalculadosDefinidos())
            throw EErroDataSet("Campos calculados mudaram durante a carga do pacote");
        DadosParaCarga() = std::move(linhas);
        ConhecerOcupadas(std::move(ocupadas));
        ConcluirCarga();
    } catch (...) {
        TDataSetMemoria::Close();
        throw;
    }
}

void TKIVAppDataSet::AplicarProxy() {
    ConfiguracaoProxy p;
    if (UseProxy) {
        p.host = ProxyHost;
        p.porta = ProxyPort;
        if (!ProxyUser.empty()) {
            p.usuario = ProxyUser;
            p.senha = ProxyPass;
        }
    }
    http_.DefinirProxy(p);
}

void TKIVAppDataSet::ExecutarNoServidorWeb(const std::string& sql, bool mostrarEspera) {
    // Every value is written in and checked before the wait window shows or
    // anything is sent: a value the server would change is refused here.
    EnviarAoServidorWeb(MontarSQLComParametros(sql), mostrarEspera);
}

void TKIVAppDataSet::EnviarAoServidorWeb(const std::string& texto, bool mostrarEspera) {
    VerificarTextoParaServidorWeb(texto, "O comando", std::string::npos);
    const auto espera = mostrarEspera ? AbrirJanelaEspera() : nullptr;
    AplicarProxy();
    TDataSetMemoria::Close();
    ClienteHttp::Campos campos = {{"db", DataBaseName}, {"u", User}, {"p", Password}, {"q", texto}};
    const bool leitura = ComecaCom(Minusculas(Aparar(texto)), "select ");
    const bool compactada = Compressed && leitura;
    campos.insert(campos.begin(), {"z", compactada ? "true" : "false"});
    const std::string resposta = http_.PostarFormulario(URL + "/" + WebServer + "/sql", campos);
    // The error page comes as text even when a compressed packet was asked
    // for: it is recognised before anything is inflated. It carries the
    // server's words and no codes, so a refusal here is of the web server's
    // kind only: a conflict, a duplicate key or a null is not told apart (the
    // transport's failures, an unreadable reply and a value refused before
    // sending are, each by its own kind).
    if (EhPaginaErroWeb(resposta)) throw EErroServidorWeb(ExtrairMensagemErroWeb(resposta));
    if (compactada) {
        const std::string pacote = DescompactarStream(resposta);
        if (EhPaginaErroWeb(pacote)) throw EErroServidorWeb(ExtrairMensagemErroWeb(pacote));
        CarregarDados(pacote);
        return;
    }
    if (!leitura) return;
    try {
        CarregarDados(resposta);
    } catch (const EErroPacote& e) {
        throw EErroPacote(std::string(e.what()) + "\r\r" + ExtrairMensagemErroWeb(resposta));
    }
}

}  // namespace quodrel

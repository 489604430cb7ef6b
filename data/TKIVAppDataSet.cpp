#include "TKIVAppDataSet.h"

#include <cstdio>

#include "Erros.h"
#include "JanelaEspera.h"
#include "Compactacao.h"
#include "PacoteXml.h"
#include "Texto.h"
#include "Utilitarios.h"

namespace quodrel {

std::string LiteralDoParametro(const TParam& p) {
    const Valor& v = p.Value();
    // A missing value is NULL, not an empty text that would break the statement.
    if (v.Nulo()) return "NULL";
    switch (p.DataType()) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
        case TFieldType::ftLargeint:
        case TFieldType::ftBytes:
        case TFieldType::ftVarBytes: return std::to_string(v.ComoInteiro());
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency: return FloatParaTextoSQL(v.ComoReal());
        case TFieldType::ftDate:
        case TFieldType::ftDateTime:
        case TFieldType::ftTimeStamp: return "'" + FormatarDataSQL(v.ComoData()) + "'";
        case TFieldType::ftTime: {
            const int s = (v.EhHora() ? std::get<Hora>(v.Bruto()) : HoraDeDataHora(v.ComoDataHora())).decimilesimos / 10000;
            char buf[16];
            std::snprintf(buf, sizeof buf, "'%02d:%02d:%02d'", s / 3600, s / 60 % 60, s % 60);
            return buf;
        }
        default: return LiteralSQL(v.ComoTexto());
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
    static const std::string inicio = "<p align=center><strong><font face=Arial color=#990000 size=6>";
    static const std::string fim = "</font></strong></p>";
    const size_t a = resposta.find(inicio);
    if (a == std::string::npos) return {};
    const std::string resto = Aparar(std::string_view(resposta).substr(a));
    const size_t b = resto.find(fim, inicio.size());
    return resto.substr(inicio.size(), b == std::string::npos ? std::string::npos : b - inicio.size());
}

std::string TKIVAppDataSet::DescompactarStream(std::string_view origem) { return Descompactar(origem); }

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
        std::vector<Valor> linhas;
        leitor.LerLinhas(linhas, CamposCalculadosDefinidos());
        std::vector<ColunaCarga> colunas;
        for (const auto& c : leitor.Campos()) colunas.push_back({c.nome, c.tipo, c.tamanho});
        IniciarCarga(colunas);
        if (CamposCalculadosNaCarga() != CamposCalculadosDefinidos())
            throw EErroDataSet("Campos calculados mudaram durante a carga do pacote");
        DadosParaCarga() = std::move(linhas);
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
    const auto espera = mostrarEspera ? AbrirJanelaEspera() : nullptr;
    AplicarProxy();
    const std::string texto = MontarSQLComParametros(sql);
    TDataSetMemoria::Close();
    ClienteHttp::Campos campos = {{"db", DataBaseName}, {"u", User}, {"p", Password}, {"q", texto}};
    const bool leitura = ComecaCom(Minusculas(Aparar(texto)), "select ");
    const bool compactada = Compressed && leitura;
    campos.insert(campos.begin(), {"z", compactada ? "true" : "false"});
    const std::string resposta = http_.PostarFormulario(URL + "/" + WebServer + "/sql", campos);
    // The error page comes as text even when a compressed packet was asked for.
    if (resposta.find("<TITLE>KIV.Net</TITLE>") != std::string::npos)
        throw EErroServidorWeb(ExtrairMensagemErroWeb(resposta));
    if (compactada) {
        CarregarDados(DescompactarStream(resposta));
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

#include "PacoteXml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <memory>

#include "EntidadesXml.h"
#include "Erros.h"
#include "IndiceNomes.h"
#include "Texto.h"
#include "ValoresPacote.h"
#include "VarredorXml.h"

namespace quodrel {

namespace {

constexpr unsigned kOpcoesXml = pugi::parse_escapes | pugi::parse_declaration;

// A malformed packet is worded by the parser, on the text it would read: the
// code page's bytes made UTF-8 and the numeric entities rewritten.
[[noreturn]] void Diagnosticar(std::string_view texto) {
    std::string t = AjustarEntidades(Utf8Valido(texto) ? std::string(texto) : Win1252ParaUtf8(texto));
    pugi::xml_document doc;
    const auto r = doc.load_buffer_inplace(t.data(), t.size(), kOpcoesXml, pugi::encoding_utf8);
    if (!r) PacoteInvalido(std::string(r.description()) + " na posição " + std::to_string(r.offset));
    PacoteInvalido("XML malformado");
}

}  // namespace

// The packet's structure as the scanner meets it, in three passes over the
// text that together read each byte once: up to the rows (the fields), the
// rows, and what follows them. Before the first and after the last ROWDATA
// only the structure counts; the listener's callbacks are the scanner's.
struct LeitorPacoteXml::Impl {
    using Varredor = xml::VarredorXml<Impl>;
    using Estado = Varredor::Estado;
    enum class Fase : uint8_t { Estrutura, Linhas, Conferir };

    std::string_view texto;  // without the BOM
    std::unique_ptr<Varredor> varredor;
    Estado pausa;         // where the fields' pass stopped
    Estado inicioLinhas;  // just inside the first ROWDATA
    bool temInicioLinhas = false;
    bool pedirInicioLinhas = false;
    Fase fase = Fase::Estrutura;
    bool pausar = false;

    // 0 not met, 1 open, 2 closed: the first DATAPACKET, its first METADATA and its first ROWDATA.
    int pacote = 0, meta = 0, linhas = 0;
    int filhoAberto = 0;  // the packet's open child: 1 that METADATA, 2 that ROWDATA
    size_t metaInicio = 0, metaFim = 0;

    std::vector<CampoPacote> campos;
    std::vector<TipoPacote> tipos;
    std::vector<std::string> atributos;
    // Per field, its name when the scanner may take it whole (letters,
    // digits and _ : - . only, and no name repeated); one more, empty, for
    // past the last field.
    std::vector<std::string_view> esperaveis;
    IndiceNomes indice;
    // When attribute names repeat, a name matches the first field of that
    // name at or after the one that follows the last match, else its first.
    std::vector<std::vector<int>> ocorrencias;

    std::vector<Valor>* destino = nullptr;
    // Cells from antes on are this read's; up to usado they hold its rows,
    // and those after usado (of an earlier read) are cleared as they are reached.
    size_t passo = 0, antes = 0, inicioLinha = 0, usado = 0;
    // Per position of a row: whether a cell reached there may still hold a
    // value (of the earlier read, or of a deleted row of this one), listed
    // in aLimpar; and whether this read wrote that position in any row.
    std::vector<uint8_t> ocupadas, escritas;
    std::vector<uint32_t> aLimpar;
    bool linhaAberta = false, apagada = false;
    bool temErro = false;
    std::string erro;
    // Which field follows which in the last row: rows repeat their order,
    // in or out of the fields' own, so most names are met where expected.
    std::vector<int> sucessor;
    int primeiroEsperado = 0, esperado = 0, ultimo = -1, proximo = 0;
    std::string decodificado, nomeUtf8;

    explicit Impl(std::string_view bytes) : texto(bytes) {
        if (ComecaCom(texto, "\xEF\xBB\xBF")) texto.remove_prefix(3);
    }

    // ---- listener
    bool Pausar() const { return pausar; }

    bool Abrir(std::string_view nome, size_t prof, size_t pos) {
        if (fase == Fase::Linhas) {
            if (prof != 2 || temErro) return false;
            if (nome == "ROW") {
                AbrirLinha(pos);
                return true;
            }
            Erro("Pacote de dados inválido: elemento inesperado em ROWDATA: " + Utf8(nome));
            return false;
        }
        if (fase != Fase::Estrutura) return false;
        if (prof == 0) {
            if (pacote == 0 && nome == "DATAPACKET") pacote = 1;
        } else if (prof == 1 && pacote == 1) {
            filhoAberto = 0;
            if (meta == 0 && nome == "METADATA") {
                meta = 1;
                metaInicio = pos;
                filhoAberto = 1;
            } else if (linhas == 0 && nome == "ROWDATA") {
                linhas = 1;
                filhoAberto = 2;
            }
        }
        return false;
    }

    void FimDoInicio(size_t prof, bool fechado, size_t pos) {
        if (fase == Fase::Linhas) {
            if (prof == 2 && linhaAberta) FecharLinha();
            return;
        }
        if (fase != Fase::Estrutura || pacote != 1) return;
        if (prof == 0 && fechado) {
            pacote = 2;
        } else if (prof == 1 && filhoAberto == 1 && fechado) {
            meta = 2;
            metaFim = pos;
        } else if (prof == 1 && filhoAberto == 2) {
            if (fechado) {
                linhas = 2;
            } else {
                pedirInicioLinhas = true;
                pausar = true;
            }
        }
        if (Conhecida()) pausar = true;
    }

    void Fechar(size_t prof, size_t pos) {
        if (fase == Fase::Linhas) {
            if (prof == 1) pausar = true;  // ROWDATA is over
            return;
        }
        if (fase != Fase::Estrutura || pacote != 1) return;
        if (prof == 0) {
            pacote = 2;
        } else if (prof == 1) {
            if (filhoAberto == 1) {
                meta = 2;
                metaFim = pos;
            } else if (filhoAberto == 2) {
                linhas = 2;
            }
            filhoAberto = 0;
        }
        if (Conhecida()) pausar = true;
    }

    void Texto(size_t prof) {
        if (fase == Fase::Linhas && prof == 2 && !temErro)
            Erro("Pacote de dados inválido: elemento inesperado em ROWDATA: ");
    }

    [[gnu::always_inline]] void Atributo(std::string_view nome, const char* valor, size_t tamanho, unsigned marcas) {
        if (!linhaAberta || temErro) return;
        const bool win1252 = varredor->Win1252();
        if ((marcas & xml::kNomeAlto) && win1252) {
            nomeUtf8 = Win1252ParaUtf8(nome);
            nome = nomeUtf8;
        }
        const int k = Achar(nome);
        std::string_view v(valor, tamanho);
        if ((marcas & xml::kComEntidade) || ((marcas & xml::kValorAlto) && win1252)) {
            if ((marcas & xml::kValorAlto) && win1252) DecodificarValorXml(Win1252ParaUtf8(v), decodificado);
            else DecodificarValorXml(v, decodificado);
            v = decodificado;
        }
        if (k < 0) {
            if (nome == "RowState") apagada = (InteiroComoPugixml(v) & 2) != 0;
            return;
        }
        const auto pk = static_cast<size_t>(k);
        if (!escritas[pk]) {
            escritas[pk] = 1;
            if (!ocupadas[pk]) {
                ocupadas[pk] = 1;
                aLimpar.push_back(static_cast<uint32_t>(k));
            }
        }
        try {
            LerValorPacote(tipos[pk], v, campos[pk].nome, (*destino)[inicioLinha + pk]);
        } catch (const EErroPacote& e) {
            Erro(e.what());
        }
    }

    std::string_view NomeEsperado() const { return esperaveis[static_cast<size_t>(esperado)]; }

    // ---- structure
    bool Conhecida() const { return pacote == 2 || (meta == 2 && linhas >= 1); }

    std::string Utf8(std::string_view s) const {
        return varredor->Win1252() ? Win1252ParaUtf8(s) : std::string(s);
    }

    void Erro(std::string mensagem) {
        if (temErro) return;
        temErro = true;
        erro = std::move(mensagem);
    }

    // The pass up to the rows, once more as Windows-1252 when the text is
    // not UTF-8 (as soon as a byte says so, or before the fields are used
    // when bytes from 0x80 came before them).
    void LerEstrutura() {
        for (bool win1252 = false;; win1252 = true) {
            *this = Impl(texto, 0);
            varredor = std::make_unique<Varredor>(texto, *this, win1252);
            Estado e = varredor->Comeco();
            try {
                for (;;) {
                    pausar = false;
                    const bool fim = varredor->Varrer(e);
                    if (pedirInicioLinhas) {
                        inicioLinhas = e;
                        temInicioLinhas = true;
                        pedirInicioLinhas = false;
                    }
                    if (fim || Conhecida()) break;
                }
            } catch (const xml::NaoUtf8&) {
                continue;
            } catch (const xml::Recusa&) {
                Diagnosticar(texto);
            }
            pausa = e;
            if (!win1252 && !e.terminou && varredor->ViuAlto()) {
                if (!Utf8Valido(texto.substr(e.pos))) continue;
                varredor->Utf8JaConferido();
            }
            return;
        }
    }
    // Only to start a pass afresh: the text and nothing else.
    Impl(std::string_view t, int) : texto(t) {}
    Impl& operator=(Impl&&) = default;

    void LerCampos() {
        if (pacote == 0) PacoteInvalido("falta DATAPACKET");
        if (meta != 2) PacoteInvalido("falta METADATA/FIELDS");
        std::string t(varredor->Texto().substr(metaInicio, metaFim - metaInicio));
        if (varredor->Win1252()) t = Win1252ParaUtf8(t);
        t = AjustarEntidades(std::move(t));
        pugi::xml_document doc;
        if (!doc.load_buffer_inplace(t.data(), t.size(), kOpcoesXml, pugi::encoding_utf8)) Diagnosticar(texto);
        const pugi::xml_node lista = doc.child("METADATA").child("FIELDS");
        if (!lista) PacoteInvalido("falta METADATA/FIELDS");
        if (linhas == 0) PacoteInvalido("falta ROWDATA");
        for (const auto& f : lista.children("FIELD")) {
            const std::string attr = f.attribute("attrname").value();
            if (attr.empty()) PacoteInvalido("campo sem attrname");
            const std::string nome = f.attribute("fieldname") ? f.attribute("fieldname").value() : attr;
            const TipoPacote t = TipoDoPacote(f.attribute("fieldtype").value(), f.attribute("SUBTYPE").value());
            const int largura = f.attribute("WIDTH").as_int(0);
            const bool largo = Minusculas(f.attribute("fieldtype").value()) == "string.uni";
            campos.push_back({nome, TipoDoCampo(t), t == TipoPacote::Texto ? (largo ? largura / 2 : largura) : 0});
            tipos.push_back(t);
            atributos.push_back(attr);
        }
        if (campos.empty()) PacoteInvalido("nenhum campo");
        indice = IndiceNomes(atributos);
        for (const auto& a : atributos) {
            const bool simples = std::all_of(a.begin(), a.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == ':' || c == '-' || c == '.';
            });
            esperaveis.push_back(simples && !indice.Repetidos() ? std::string_view(a) : std::string_view());
        }
        esperaveis.emplace_back();
        if (indice.Repetidos()) {
            ocorrencias.resize(atributos.size());
            for (size_t i = 0; i < atributos.size(); ++i)
                ocorrencias[static_cast<size_t>(indice.Achar(atributos[i]))].push_back(static_cast<int>(i));
        }
        sucessor.resize(atributos.size());
        for (size_t i = 0; i < sucessor.size(); ++i) sucessor[i] = static_cast<int>(i + 1);
    }

    // The rest of the text after the fields' pass: only whether it is well formed.
    void ConferirRestante() {
        fase = Fase::Conferir;
        pausar = false;
        varredor->ToleranteAUtf8();
        Estado e = pausa;
        try {
            varredor->Varrer(e);
        } catch (const xml::Recusa&) {
            Diagnosticar(texto);
        }
    }

    // ---- rows
    // The name met where the last row had it, handed back by the scanner as
    // the field's own: nothing to look up.
    [[gnu::always_inline]] int Achar(std::string_view nome) {
        if (ocorrencias.empty() && esperado < static_cast<int>(atributos.size()) &&
            nome.data() == atributos[static_cast<size_t>(esperado)].data()) [[likely]] {
            const int k = esperado;
            if (ultimo < 0) primeiroEsperado = k;
            else sucessor[static_cast<size_t>(ultimo)] = k;
            ultimo = k;
            esperado = sucessor[static_cast<size_t>(k)];
            proximo = k + 1;
            return k;
        }
        return AcharOutro(nome);
    }

    [[gnu::noinline]] int AcharOutro(std::string_view nome) {
        int k;
        if (ocorrencias.empty()) {
            k = esperado;
            // The scanner hands the expected name back as it is when it met it.
            if (k >= static_cast<int>(atributos.size()) ||
                (nome.data() != atributos[static_cast<size_t>(k)].data() && atributos[static_cast<size_t>(k)] != nome))
                k = indice.Achar(nome);
            if (k < 0) return k;
            if (ultimo < 0) primeiroEsperado = k;
            else sucessor[static_cast<size_t>(ultimo)] = k;
            ultimo = k;
            esperado = sucessor[static_cast<size_t>(k)];
        } else {
            k = indice.Achar(nome);
            if (k < 0) return k;
            const auto& lista = ocorrencias[static_cast<size_t>(k)];
            const auto it = std::lower_bound(lista.begin(), lista.end(), proximo);
            if (it != lista.end()) k = *it;
        }
        proximo = k + 1;
        return k;
    }

    void AbrirLinha(size_t pos) {
        std::vector<Valor>& d = *destino;
        inicioLinha = usado;
        usado += passo;
        // A cell already there is cleared where it stands instead of being
        // let go and made anew; only where a value may be is it visited.
        if (inicioLinha < d.size()) {
            const size_t reaproveitadas = d.size() - inicioLinha;
            Valor* linha = d.data() + inicioLinha;
            // Those cells lie apart, beyond the cache's own foresight: the
            // ones of the row after next are asked for now.
            const size_t adiante = 2 * passo;
            for (const uint32_t k : aLimpar) {
                if (k + adiante < reaproveitadas) __builtin_prefetch(linha + adiante + k, 1);
                if (k >= reaproveitadas) continue;
                linha[k].Limpar();
            }
        }
        if (usado > d.size()) {
            if (usado > d.capacity()) Reservar(pos);
            d.resize(usado);
        }
        linhaAberta = true;
        apagada = false;
        ultimo = -1;
        esperado = primeiroEsperado;
        proximo = 0;
    }

    void FecharLinha() {
        linhaAberta = false;
        if (apagada) usado = inicioLinha;
    }

    // Room for the rows still to come, judged by the bytes the rows so far took.
    void Reservar(size_t pos) {
        std::vector<Valor>& d = *destino;
        const size_t lidas = (inicioLinha - antes) / passo;
        const size_t usados = pos > inicioLinhas.pos ? pos - inicioLinhas.pos : 0;
        size_t previstas = 64;
        if (lidas > 0 && usados > 0) previstas = lidas + lidas * (texto.size() - pos) / usados + lidas / 32 + 16;
        d.reserve(std::max(antes + previstas * passo, d.capacity() + d.capacity() / 2));
    }

    // conhecidas: which positions of the cells from inicio on may hold a
    // value, when known for rows of this width (else every one may).
    void LerLinhas(std::vector<Valor>& d, size_t extras, size_t inicio, const std::vector<uint8_t>& conhecidas) {
        destino = &d;
        passo = campos.size() + extras;
        antes = inicio;
        // No cells to reuse: nothing to clear; cells of another layout: any may hold a value.
        if (inicio == d.size()) ocupadas.assign(passo, 0);
        else if (conhecidas.size() == passo) ocupadas = conhecidas;
        else ocupadas.assign(passo, 1);
        escritas.assign(passo, 0);
        aLimpar.clear();
        for (size_t k = 0; k < passo; ++k)
            if (ocupadas[k]) aLimpar.push_back(static_cast<uint32_t>(k));
        for (;;) {
            usado = antes;
            temErro = false;
            erro.clear();
            linhaAberta = false;
            primeiroEsperado = 0;
            for (size_t i = 0; i < sucessor.size(); ++i) sucessor[i] = static_cast<int>(i + 1);
            try {
                Estado depois = pausa;
                if (temInicioLinhas) {
                    Estado e = inicioLinhas;
                    fase = Fase::Linhas;
                    pausar = false;
                    varredor->Varrer(e);
                    if (e.pos > depois.pos) depois = std::move(e);
                }
                fase = Fase::Conferir;
                pausar = false;
                varredor->Varrer(depois);
            } catch (const xml::NaoUtf8&) {
                d.resize(antes);
                varredor->PassarA1252();
                continue;
            } catch (const xml::Recusa&) {
                d.resize(antes);
                Diagnosticar(texto);
            }
            break;
        }
        if (temErro) {
            d.resize(antes);
            throw EErroPacote(erro);
        }
        d.resize(usado);
    }
};

LeitorPacoteXml::LeitorPacoteXml(std::string_view bytes) : impl_(std::make_unique<Impl>(bytes)) {
    Impl& m = *impl_;
    m.LerEstrutura();
    try {
        m.LerCampos();
    } catch (const EErroPacote&) {
        // The parser refuses a malformed text before it looks for any field.
        m.ConferirRestante();
        throw;
    }
}

LeitorPacoteXml::~LeitorPacoteXml() = default;

const std::vector<CampoPacote>& LeitorPacoteXml::Campos() const { return impl_->campos; }

void LeitorPacoteXml::LerLinhas(std::vector<Valor>& destino, size_t extras) {
    impl_->LerLinhas(destino, extras, destino.size(), {});
}

void LeitorPacoteXml::LerLinhasSobre(std::vector<Valor>& celulas, size_t extras, std::vector<uint8_t>& ocupadas) {
    impl_->LerLinhas(celulas, extras, 0, ocupadas);
    ocupadas = std::move(impl_->escritas);
}

PacoteDados LerPacoteXml(std::string_view bytes) {
    LeitorPacoteXml leitor(bytes);
    PacoteDados p;
    p.campos = leitor.Campos();
    leitor.LerLinhas(p.valores, 0);
    return p;
}

}  // namespace quodrel

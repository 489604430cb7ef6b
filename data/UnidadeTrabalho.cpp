#include "UnidadeTrabalho.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

#include "Erros.h"
#include "FechamentoTrimestre.h"
#include "Texto.h"
#include "Utilitarios.h"

namespace quodrel {

namespace {
// The final statement stays within the 64 KB a Firebird 3 statement may
// have; past this, what can go in first (rows no reader selects) is staged.
constexpr size_t kOrcamentoFinal = 45000;

thread_local std::function<void(int, const std::string&)> tGancho;
thread_local int tComandos = 0;
thread_local std::chrono::milliseconds tRenovacao = std::chrono::seconds(kSegundosRenovacao);

// Tokens of this process's runs that could not let their quarter go (the
// server could not be reached), by database and quarter: the next Tomar of
// the quarter clears them, as no run of theirs goes on.
std::mutex gMortasMutex;
std::map<std::string, std::vector<std::string>> gMortas;

std::string ChaveMortas(const TVumoIBDatabase& db, int q, int y) {
    return db.DatabaseName + '\n' + std::to_string(q) + '\n' + std::to_string(y);
}

bool EhBloco(std::string_view s) { return ComecaCom(Maiusculas(Aparar(s.substr(0, 16))), "EXECUTE BLOCK"); }

std::string SemBrancosNoFim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// A part of a block ends with ";" ("... DO BEGIN END" closes itself).
std::string Parte(std::string s) {
    s = SemBrancosNoFim(std::move(s));
    const std::string t = Maiusculas(s);
    const bool fechaSozinha = t == "END" || (t.size() > 4 && t.compare(t.size() - 4, 4, " END") == 0);
    if (!s.empty() && s.back() != ';' && !fechaSozinha) s += ';';
    return s;
}

// A statement sent alone has no ";" of its own.
std::string Sozinho(std::string s) {
    s = SemBrancosNoFim(std::move(s));
    if (!s.empty() && s.back() == ';') s.pop_back();
    return s;
}

std::string Bloco(const std::vector<std::string>& partes) {
    std::string r = "EXECUTE BLOCK AS\nBEGIN\n";
    for (const auto& p : partes) r += p + "\n";
    return r + "END";
}
}  // namespace

void UnidadeTrabalho::DefinirGancho(std::function<void(int, const std::string&)> gancho) {
    tGancho = std::move(gancho);
    tComandos = 0;
}

void UnidadeTrabalho::DefinirRenovacao(std::chrono::milliseconds intervalo) {
    tRenovacao = intervalo.count() < 0 ? std::chrono::milliseconds(std::chrono::seconds(kSegundosRenovacao)) : intervalo;
}

UnidadeTrabalho::UnidadeTrabalho(TVumoIBDatabase& db, int trimestre, int ano, Vez vez, std::string recusada)
    : db_(db), trimestre_(trimestre), ano_(ano), vez_(vez), recusada_(std::move(recusada)),
      web_((db.SetConnected(true), db.ModoServidorWeb())), tr_(&db), trLeitura_(&db) {
    interna_.SetDatabase(&db);
    leitura_.SetDatabase(&db);
    leitura_.SetTransaction(&trLeitura_);
    if (!db.TemOcupacao || !db.TemFechamento) {
        trLeitura_.SetActive(false);
        trLeitura_.SetActive(true);
        leitura_.SetSQL(
            "SELECT (SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'QUODREL_OCUPACAO') + "
            "(SELECT COUNT(*) FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME IN ('QUODREL_OCUPADO', 'QUODREL_MUDOU')) "
            "AS N, (SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'QUODREL_FECHAMENTO') AS F "
            "FROM RDB$DATABASE");
        leitura_.Open();
        db.TemOcupacao = leitura_.FieldByName("N").AsInteger() == 3;
        db.TemFechamento = leitura_.FieldByName("F").AsInteger() == 1;
        leitura_.Close();
    }
    ocupacao_ = *db.TemOcupacao;
    // Whether the quarter is closed. In the ordinary mode it is read as the
    // unit is made, and the unit's first statement is refused before it is
    // sent; in the web-server mode, where a read is one more request, the
    // unit's first request asks it itself (RecusaFechado) before it changes
    // anything.
    fechamento_ = *db.TemFechamento && trimestre_ >= 1 && trimestre_ <= 4;
    if (fechamento_ && !web_) {
        trLeitura_.SetActive(false);
        trLeitura_.SetActive(true);
        leitura_.Close();
        leitura_.SetSQL(ConsultaFechado(trimestre_, ano_));
        leitura_.Open();
        if (!leitura_.Eof())
            fechado_ = FraseFechado(trimestre_, ano_, leitura_.FieldByName("MOMENTO").AsDateTime(),
                                    leitura_.FieldByName("USUARIO").AsString());
        leitura_.Close();
    }
}

UnidadeTrabalho::~UnidadeTrabalho() {
    if (!confirmada_ && web_) Desistir();
    guarda_.reset();
    for (const auto& [q, antes] : comandos_)
        if (q->Transaction() == &tr_) q->SetTransaction(antes);
}

void UnidadeTrabalho::NaTransacao(TVumoIBQuery& q) {
    if (q.Transaction() == &tr_) return;
    comandos_.emplace_back(&q, q.Transaction());
    q.SetTransaction(&tr_);
}

void UnidadeTrabalho::Antes(const std::string& texto) {
    ++tComandos;
    if (tGancho) tGancho(tComandos, texto);
}

std::string UnidadeTrabalho::RecusaFechado() const {
    if (!web_ || !fechamento_ || permitirFechado_) return {};
    return "EXECUTE PROCEDURE QUODREL_RECUSAR_FECHADO(" + std::to_string(trimestre_) + ", " + std::to_string(ano_) +
           ", 0);";
}

void UnidadeTrabalho::ConferirAberto() {
    if (permitirFechado_ || fechado_.empty()) return;
    throw EErroFechado(recusada_.empty() ? fechado_ : recusada_ + " " + fechado_);
}

void UnidadeTrabalho::Iniciar() {
    if (web_ || guarda_) return;
    guarda_.emplace(tr_);
    // A lease of the web-server mode locks nothing: it is asked for. A
    // collection of the ordinary mode refuses by the lock on the rows.
    if (vez_ == Vez::Lancamento && ocupacao_) {
        trLeitura_.SetActive(false);
        trLeitura_.SetActive(true);
        leitura_.Close();
        leitura_.SetSQL(ConsultaLancamentoRecusado(trimestre_, ano_));
        Antes(leitura_.SQL().Text());
        leitura_.Open();
        const bool recusado = leitura_.FieldByName("N").AsInteger() > 0;
        leitura_.Close();
        if (recusado) Recusar();
    }
}

template <typename F>
void UnidadeTrabalho::Guardado(F&& f) {
    try {
        f();
    } catch (const EErroOcupado&) {
        throw;
    } catch (const EErroQuodrel& e) {
        // The triggers of a closed quarter: closed since the unit looked.
        if (EhExcecaoNomeada(e, kExcecaoFechado)) {
            const std::string frase = TextoExcecaoNomeada(e, kExcecaoFechado);
            throw EErroFechado(recusada_.empty() ? frase : recusada_ + " " + frase);
        }
        const auto* b = dynamic_cast<const EErroBancoDados*>(&e);
        if ((b && b->Motivo() == MotivoBanco::Conflito) || EhExcecaoNomeada(e, kExcecaoOcupado)) Recusar();
        throw;
    }
}

std::optional<Ocupante> UnidadeTrabalho::LerOcupante() {
    if (!ocupacao_) return std::nullopt;
    trLeitura_.SetActive(false);
    trLeitura_.SetActive(true);
    leitura_.Close();
    leitura_.SetSQL(ConsultaOcupante(trimestre_, ano_));
    leitura_.Open();
    std::optional<Ocupante> o;
    if (!leitura_.Eof()) {
        auto texto = [this](const char* c) { return leitura_.FieldByName(c).AsString(); };
        o = Ocupante{texto("OPERACAO"), texto("USUARIO"), texto("ESTACAO"), texto("MODO"), texto("FICHA"),
                     leitura_.FieldByName("DESDE").AsDateTime(), leitura_.FieldByName("RENOVADA").AsDateTime()};
    }
    leitura_.Close();
    return o;
}

void UnidadeTrabalho::Recusar() {
    std::string frase = FraseSemOcupante(trimestre_, ano_);
    try {
        if (const auto o = LerOcupante(); o && o->ficha != ficha_ && o->ficha != tentada_)
            frase = FraseOcupante(*o, trimestre_, ano_);
    } catch (const std::exception&) {
        // Who holds it stays unsaid; the refusal does not.
    }
    throw EErroOcupado(recusada_.empty() ? frase : recusada_ + " " + frase);
}

void UnidadeTrabalho::ExecutarTexto(const std::string& texto, bool naTransacao) {
    interna_.Close();
    if (naTransacao && !web_) NaTransacao(interna_);
    Antes(texto);
    interna_.ExecutarMontado(texto);
}

void UnidadeTrabalho::Tomar(const OperacaoTrimestre& op, const std::string& usuario, const std::string& estacao,
                            const std::vector<std::string>& limpeza) {
    if (!ficha_.empty()) throw EErroDataSet("O trimestre já é desta gravação");
    ConferirAberto();
    std::vector<std::string> partes;
    PedidoOcupacao p{trimestre_, ano_, &op, usuario, estacao, NovaFicha(), web_, {}};
    const std::string chave = ChaveMortas(db_, trimestre_, ano_);
    if (ocupacao_) {
        {
            std::lock_guard<std::mutex> l(gMortasMutex);
            if (const auto it = gMortas.find(chave); it != gMortas.end()) p.fichasMortas = it->second;
        }
        partes = ComandosTomar(p);
        if (const std::string r = RecusaFechado(); !r.empty()) partes.insert(partes.begin(), r);
    }
    for (const auto& s : limpeza) partes.push_back(Parte(s));
    if (partes.empty()) return;
    if (ocupacao_) partes.push_back(TratadorConflitos(true));
    Iniciar();
    tentada_ = p.ficha;
    try {
        // A brief save of the ordinary mode, as almost always: one plain
        // update, no block to compile, nothing of its own to commit.
        const bool breve = !web_ && ocupacao_ && !op.demorada && !op.recusaLancamentos;
        if (breve) Guardado([&] { ExecutarTexto(ComandoTomarDireto(p), true); });
        if (breve && interna_.LinhasAfetadas() == 1) {
            // What a dead writer staged matters only to a change that stages
            // under the same mark: cleared before this one stages, if it does.
            limpezaPendente_ = limpeza;
        } else {
            Guardado([&] { ExecutarTexto(Bloco(partes), true); });
        }
    } catch (const EErroTransporte&) {
        // It may have run, its answer lost: the row, if it is there, is let
        // go now or by this process's next Tomar of the quarter.
        if (ocupacao_) {
            {
                std::lock_guard<std::mutex> l(gMortasMutex);
                gMortas[chave].push_back(p.ficha);
            }
            ficha_ = p.ficha;
            Desistir();
        }
        throw;
    }
    if (!ocupacao_) return;
    ficha_ = p.ficha;
    // A brief save's row stays, naming nobody; any other is let go at the end.
    liberar_ = web_ || op.demorada;
    renovada_ = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> l(gMortasMutex);
    if (const auto it = gMortas.find(chave); it != gMortas.end()) {
        std::erase_if(it->second, [&](const std::string& f) {
            return std::find(p.fichasMortas.begin(), p.fichasMortas.end(), f) != p.fichasMortas.end();
        });
        if (it->second.empty()) gMortas.erase(it);
    }
}

void UnidadeTrabalho::Renovar() {
    if (!web_ || ficha_.empty()) return;
    const auto agora = std::chrono::steady_clock::now();
    if (agora - renovada_ < tRenovacao) return;
    renovada_ = agora;
    try {
        ExecutarTexto(ComandoRenovar(trimestre_, ano_, ficha_), false);
    } catch (const std::exception&) {
        // The final statement checks the lease is still this run's.
    }
}

bool UnidadeTrabalho::Cabe(size_t bytes) const {
    if (!web_) return true;
    size_t n = 0;
    for (const auto* v : {&conferencias_, &final_})
        for (const auto& s : *v) n += s.size() + 1;
    return n + bytes <= kOrcamentoFinal;
}

void UnidadeTrabalho::Ler(TVumoIBQuery& q, std::string_view tabela, std::string_view colunas,
                          std::string_view condicao, const std::function<void(TVumoIBQuery&)>& parametros) {
    const std::string t(tabela), c(condicao);
    const std::string lista = colunas == "*" ? t + ".*" : std::string(colunas);
    ConferirAberto();
    q.Close();
    if (!web_) {
        // Locked until the end, so that nobody changes what the record says
        // was there; a quarter this unit took has no other writer to fear.
        Iniciar();
        q.SetSQL("SELECT " + lista + " FROM " + t + " WHERE " + c + (ficha_.empty() ? " WITH LOCK" : ""));
        if (parametros) parametros(q);
        NaTransacao(q);
        Guardado([&] {
            Antes(q.SQL().Text());
            q.AbrirNaTransacao();
        });
        return;
    }
    Renovar();
    q.SetSQL("SELECT RDB$RECORD_VERSION AS " + std::string(kColunaVersao) + ", " + lista + " FROM " + t +
             " WHERE " + c);
    if (parametros) parametros(q);
    Guardado([&] {
        Antes(q.SQL().Text());
        q.Open();
    });
    if (!ocupacao_) return;
    // The final statement finds the same rows, each still the version read.
    std::string versoes;
    int n = 0;
    const TCampo& versao = q.FieldByName(kColunaVersao);
    for (q.First(); !q.Eof(); q.Next(), ++n) versoes += (versoes.empty() ? "" : ", ") + versao.AsString();
    q.First();
    const std::string onde = q.MontarSQLComParametros(c);
    conferencias_.push_back("IF ((SELECT COUNT(*) FROM " + t + " WHERE " + onde + ") <> " + std::to_string(n) +
                            ") THEN EXCEPTION QUODREL_MUDOU;");
    if (n > 0)
        conferencias_.push_back("IF ((SELECT COUNT(*) FROM " + t + " WHERE (" + onde +
                                ") AND RDB$RECORD_VERSION IN (" + versoes + ")) <> " + std::to_string(n) +
                                ") THEN EXCEPTION QUODREL_MUDOU;");
}

void UnidadeTrabalho::Executar(TVumoIBQuery& q) {
    ConferirAberto();
    if (web_) {
        // Written in now: a value that cannot travel is refused before anything is sent.
        final_.push_back(q.MontarSQLComParametros(q.SQL().Text()));
        return;
    }
    Iniciar();
    NaTransacao(q);
    Guardado([&] {
        Antes(q.SQL().Text());
        q.ExecSQL();
    });
}

void UnidadeTrabalho::Encenar(TVumoIBQuery& q, const std::string& desistir) {
    ConferirAberto();
    if (!web_) {
        for (const auto& s : std::exchange(limpezaPendente_, {})) Guardado([&] { ExecutarTexto(Sozinho(s), true); });
        return Executar(q);
    }
    Renovar();
    if (!desistir.empty() && std::find(desistir_.begin(), desistir_.end(), desistir) == desistir_.end())
        desistir_.push_back(desistir);
    Guardado([&] {
        Antes(q.SQL().Text());
        q.ExecSQL();
    });
}

void UnidadeTrabalho::Escrever(const std::function<void()>& mudanca) {
    mudanca_ = mudanca;
    mudanca();
}

std::string UnidadeTrabalho::TextoFinal() const {
    const bool sozinho = final_.size() == 1 && EhBloco(final_.front());
    std::vector<std::string> partes;
    if (!ficha_.empty()) partes.push_back(ComandoConferirFicha(trimestre_, ano_, ficha_));
    if (vez_ == Vez::Lancamento && ocupacao_) partes.push_back(ComandoConferirLancamento(trimestre_, ano_));
    partes.insert(partes.end(), conferencias_.begin(), conferencias_.end());
    // A block of its own is guarded by the triggers alone.
    if (!sozinho && !final_.empty())
        if (const std::string r = RecusaFechado(); !r.empty()) partes.insert(partes.begin(), r);
    if (sozinho) {
        // A block of its own travels as it is; nothing can be put around it.
        if (!partes.empty() || !ficha_.empty())
            throw EErroDataSet("Um EXECUTE BLOCK não se junta a outros comandos na mesma gravação");
        return final_.front();
    }
    for (const auto& s : final_) {
        if (EhBloco(s)) throw EErroDataSet("Um EXECUTE BLOCK não se junta a outros comandos na mesma gravação");
        partes.push_back(Parte(s));
    }
    if (!ficha_.empty()) partes.push_back(Parte(ComandoLiberar(trimestre_, ano_, ficha_)));
    if (partes.empty()) return {};
    // One plain statement with nothing to check travels as it always has.
    if (partes.size() == 1 && !ocupacao_ && final_.size() == 1) return final_.front();
    if (ocupacao_) partes.push_back(TratadorConflitos(false));
    return Bloco(partes);
}

void UnidadeTrabalho::EnviarFinal() {
    const std::string texto = TextoFinal();
    if (!texto.empty()) ExecutarTexto(texto, false);
}

bool UnidadeTrabalho::Liberada() {
    try {
        const auto o = LerOcupante();
        return !o || o->ficha != ficha_;
    } catch (const std::exception&) {
        return false;
    }
}

void UnidadeTrabalho::Desistir() noexcept {
    std::vector<std::string> partes;
    for (const auto& s : desistir_) partes.push_back(Parte(s));
    if (!ficha_.empty()) partes.push_back(Parte(ComandoLiberar(trimestre_, ano_, ficha_)));
    desistir_.clear();
    if (partes.empty()) return;
    try {
        ExecutarTexto(partes.size() == 1 ? Sozinho(partes.front()) : Bloco(partes), false);
    } catch (...) {
        if (ficha_.empty()) return;
        try {
            std::lock_guard<std::mutex> l(gMortasMutex);
            auto& mortas = gMortas[ChaveMortas(db_, trimestre_, ano_)];
            if (std::find(mortas.begin(), mortas.end(), ficha_) == mortas.end()) mortas.push_back(ficha_);
        } catch (...) {
        }
        ficha_.clear();
        return;
    }
    if (ficha_.empty()) return;
    try {
        std::lock_guard<std::mutex> l(gMortasMutex);
        if (const auto it = gMortas.find(ChaveMortas(db_, trimestre_, ano_)); it != gMortas.end()) std::erase(it->second, ficha_);
    } catch (...) {
    }
    ficha_.clear();
}

void UnidadeTrabalho::Confirmar(const std::function<void()>& ultimaVerificacao) {
    if (!web_) {
        if (ultimaVerificacao) ultimaVerificacao();
        if (!ficha_.empty() && liberar_) ExecutarTexto(Sozinho(ComandoLiberar(trimestre_, ano_, ficha_)), true);
        if (guarda_) {
            guarda_->Confirmar();
            guarda_.reset();
        }
        ficha_.clear();
        confirmada_ = true;
        return;
    }
    for (int vez = 1;; ++vez) {
        if (ultimaVerificacao) ultimaVerificacao();
        const auto inicio = std::chrono::steady_clock::now();
        try {
            Guardado([&] { EnviarFinal(); });
            ficha_.clear();
            confirmada_ = true;
            return;
        } catch (const EErroTransporte&) {
            // The answer lost on the way: the final statement ran when it let the
            // quarter go, which nobody else can have done while it was the
            // lease's time at most.
            const bool aTempo = std::chrono::steady_clock::now() - inicio < std::chrono::seconds(kSegundosPrazoOcupacao);
            if (!ficha_.empty() && aTempo && Liberada()) {
                ficha_.clear();
                confirmada_ = true;
                return;
            }
            throw;
        } catch (const EErroQuodrel& e) {
            if (!EhExcecaoNomeada(e, kExcecaoMudou)) throw;
            if (vez == 3 || !mudanca_) throw EErroOcupado((recusada_.empty() ? "" : recusada_ + " ") +
                                                          FraseSemOcupante(trimestre_, ano_));
        }
        // Made again on what the rows hold now, what the last try staged removed first.
        std::vector<std::string> desistir = std::move(desistir_);
        desistir_.clear();
        for (const auto& s : desistir) {
            try {
                ExecutarTexto(s, false);
            } catch (const std::exception&) {
            }
        }
        conferencias_.clear();
        final_.clear();
        mudanca_();
    }
}

double UnidadeTrabalho::RealGravado(const TVumoIBDatabase& db, double v) {
    if (!db.ModoServidorWeb()) return v;
    return std::strtod(FloatParaTextoSQL(v).c_str(), nullptr);
}

}  // namespace quodrel

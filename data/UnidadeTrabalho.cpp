#include "UnidadeTrabalho.h"

#include <algorithm>
#include <cstdlib>

#include "Erros.h"
#include "Utilitarios.h"

namespace quodrel {

UnidadeTrabalho::UnidadeTrabalho(TVumoIBDatabase& db, int trimestre, int ano)
    : db_(db), trimestre_(trimestre), ano_(ano), web_((db.SetConnected(true), db.ModoServidorWeb())), tr_(&db) {}

UnidadeTrabalho::~UnidadeTrabalho() {
    guarda_.reset();
    for (TVumoIBQuery* q : comandos_)
        if (q->Transaction() == &tr_) q->SetTransaction(nullptr);
}

void UnidadeTrabalho::Executar(TVumoIBQuery& q) {
    if (!guarda_) guarda_.emplace(tr_);
    q.SetTransaction(&tr_);
    if (std::find(comandos_.begin(), comandos_.end(), &q) == comandos_.end()) comandos_.push_back(&q);
    q.ExecSQL();
}

void UnidadeTrabalho::Escrever(const std::function<void()>& mudanca, const SemTransacao& s) {
    if (!web_) return mudanca();
    if (s.passoAPasso) return s.passoAPasso();
    if (!s.repor) return mudanca();
    if (s.guardar) s.guardar();
    try {
        mudanca();
    } catch (...) {
        std::string falha;
        try {
            s.repor();
        } catch (const std::exception& e) {
            falha = e.what();
        }
        if (falha.empty() || !s.seNaoRepor) throw;
        RelancarComAcrescimo("", s.seNaoRepor(falha), TipoErro::BancoDados);
    }
}

bool UnidadeTrabalho::Reparar(const std::function<bool()>& reparar) { return web_ && reparar(); }

void UnidadeTrabalho::Registrar(const std::function<void()>& registro, const std::string& gravado) {
    if (!web_) return registro();
    try {
        registro();
    } catch (...) {
        RelancarComPrefixo(gravado + ", mas o histórico de alterações não: ", TipoErro::ServidorWeb);
    }
}

void UnidadeTrabalho::Confirmar(const std::function<void()>& ultimaVerificacao) {
    if (web_) return;
    if (ultimaVerificacao) ultimaVerificacao();
    if (!guarda_) return;
    guarda_->Confirmar();
    guarda_.reset();
}

double UnidadeTrabalho::RealGravado(const TVumoIBDatabase& db, double v) {
    if (!db.ModoServidorWeb()) return v;
    return std::strtod(FloatParaTextoSQL(v).c_str(), nullptr);
}

}  // namespace quodrel

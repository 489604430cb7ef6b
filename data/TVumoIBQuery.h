#pragma once
#include <string>
#include <string_view>

#include "Isc.h"
#include "Mensageiro.h"
#include "TVumoMultiTierProps.h"
#include "TKIVAppDataSet.h"
#include "TParams.h"
#include "TStrings.h"

namespace quodrel {

class TVumoIBDatabase;
class TVumoIBTransaction;

// Every statement of the module: Open loads all rows into memory and ends its
// read transaction; ExecSQL runs a statement inside a transaction that the
// caller commits.
class TVumoIBQuery : public TKIVAppDataSet {
public:
    TVumoIBQuery();
    ~TVumoIBQuery() override;

    // Changing the text rebuilds Params: one entry per ":name" occurrence.
    TStrings& SQL() { return sql_; }
    const TStrings& SQL() const { return sql_; }
    // Same text as now: nothing happens (the parameter values stay).
    void SetSQL(std::string_view texto);
    TParam& ParamByName(std::string_view nome) { return params_.ParamByName(nome); }

    TVumoIBDatabase* Database() const { return db_; }
    void SetDatabase(TVumoIBDatabase* db);
    TVumoIBTransaction* Transaction() const { return tr_; }
    void SetTransaction(TVumoIBTransaction* tr) { tr_ = tr; }
    bool ReadOnly = true;

    void Open();
    // Open inside a transaction that goes on afterwards (a unit of work's,
    // whose writes follow the read): in the ordinary mode nothing is
    // committed; in the web-server mode it is Open.
    void AbrirNaTransacao();
    void ExecSQL();
    // A statement with its values written in already (MontarSQLComParametros),
    // run as ExecSQL runs one, without its text or parameters being touched.
    void ExecutarMontado(const std::string& texto);
    // Rows the last ExecSQL inserted, updated or deleted, in the ordinary
    // mode; -1 where the web server does not say.
    int64_t LinhasAfetadas() const;
    void Close() override;

    // Sorts the loaded rows by one field, or several joined by ";" (then
    // ascending whatever the options); a field that cannot be sorted on is
    // reported to the user and the rows keep an order.
    void OrdenarPorColuna(std::string_view campos, unsigned opcoes, IMensageiro& avisos);

private:
    friend class TVumoIBDatabase;
    void ReconstruirParametros();
    isc::Comando& ComandoPreparado(isc::Transacao& tr);
    std::vector<Valor> ValoresParametros() const;
    // True in web-server mode (after connecting, which chooses the mode).
    bool ConectarEEscolherModo();
    void LiberarComando() noexcept;
    void DesligarBanco() noexcept;

    void AbrirOuExecutarWeb(bool abrir, const std::string* montado = nullptr);
    void Abrir(bool terminar);
    // EErroDataSet for a statement a read-only connection does not send.
    void RecusarEscritaSomenteLeitura(bool abrir, const std::string* montado = nullptr) const;

    TStrings sql_;
    SqlAnalisado analisado_;
    TVumoIBDatabase* db_ = nullptr;
    TVumoIBTransaction* tr_ = nullptr;
    isc::Comando comando_;
    std::string textoPreparado_;
    unsigned geracaoPreparada_ = 0;
};

}  // namespace quodrel

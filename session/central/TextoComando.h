#pragma once
// The small steps every statement on the central database takes.
#include <string>
#include <vector>

#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"

namespace quodrel::central {

// The statement's text line by line, in one update: the parameters are
// rebuilt once, with no values.
inline void Texto(TVumoIBQuery& q, const std::vector<std::string>& linhas) {
    auto& s = q.SQL();
    s.BeginUpdate();
    s.Clear();
    for (const auto& l : linhas) s.Add(l);
    s.EndUpdate();
}

// Every parameter named xTRIMESTRE or xANO, wherever it occurs.
inline void DefinirTrimestreEAno(TVumoIBQuery& q, int trimestre, int ano) {
    for (auto& p : q.Params()) {
        if (p.Name() == "xTRIMESTRE") p.AsInteger(trimestre);
        else if (p.Name() == "xANO") p.AsInteger(ano);
    }
}

// A fresh transaction for a read, whatever the last one left.
inline void Reiniciar(TVumoIBTransaction& tr) {
    if (tr.Active()) tr.Rollback();
    tr.StartTransaction();
}

// Whether the database has the table (one an earlier version did not make),
// read through q in a fresh tr.
inline bool TabelaExiste(TVumoIBQuery& q, TVumoIBTransaction& tr, const std::string& tabela) {
    Reiniciar(tr);
    q.Close();
    Texto(q, {"SELECT COUNT(*) AS N FROM RDB$RELATIONS", "WHERE RDB$RELATION_NAME = '" + tabela + "'"});
    q.Open();
    const bool existe = q.FieldByName("N").AsInteger() > 0;
    q.Close();
    return existe;
}

}  // namespace quodrel::central

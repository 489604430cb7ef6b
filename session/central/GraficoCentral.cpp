#include "GraficoCentral.h"

#include "TextoComando.h"

namespace quodrel {

GraficoCentral::GraficoCentral(TVumoIBDatabase& db) : Tr_Graficos(&db) {
    Qry_Graficos.SetDatabase(&db);
    Qry_Graficos.SetTransaction(&Tr_Graficos);
}

TDataSetMemoria& GraficoCentral::AbrirDesde(int anoInicial) {
    Tr_Graficos.SetActive(false);
    Tr_Graficos.SetActive(true);
    Qry_Graficos.Close();
    // The year is a number the module computed, never text from outside.
    central::Texto(Qry_Graficos, {"select * from quodrel", "where ano >= " + std::to_string(anoInicial),
                                  "order by ano, trimestre, filial"});
    Qry_Graficos.Open();
    Qry_Graficos.First();
    return Qry_Graficos;
}

}  // namespace quodrel

// ranking: the quarter opened and ranked as the window does it, every stored
// column and calculated field of every branch as CSV, in the ranking's order.
#include <iostream>

#include "Argumentos.h"
#include "report/LeitorGrade.h"
#include "schema/Colunas.h"
#include "scoring/CamposPremiacao.h"
#include "session/SessaoTrimestre.h"
#include "tools/Csv.h"

namespace quodrel::cli {

int Ranking(const Argumentos& a) {
    const PedidoTrimestre pedido = LerPedido(a);
    SessaoTrimestre sessao;
    Abrir(sessao, a, pedido);

    const auto& ds = sessao.Resultados();
    std::vector<std::string> campos;
    for (const auto n : schema::kColunasQuodrel) campos.push_back(ds.FieldByName(n).FieldName());
    for (const auto n : kCamposCalculados) campos.push_back(ds.FieldByName(n).FieldName());
    LeitorGrade leitor(ds);
    leitor.DefinirCampos(campos, 0);
    std::string linha;
    for (size_t i = 0; i < campos.size(); ++i) linha += (i ? "," : "") + CampoCsv(campos[i]);
    std::cout << linha << "\r\n";
    for (int r = 0; r < leitor.Linhas(); ++r) {
        linha.clear();
        for (int c = 0; c < leitor.Colunas(); ++c) linha += (c ? "," : "") + CelulaCsv(leitor.ValorDe(r, c));
        std::cout << linha << "\r\n";
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}

}  // namespace quodrel::cli

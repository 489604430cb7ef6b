/*
 * Checks the expression indexes of each branch database listed in the central one and, when asked,
 * creates what is missing. The branch list is read first; each branch is then opened, checked with
 * VerificarIndices, optionally changed with AplicarIndices, and reported. One branch's failure is
 * counted and the loop goes on.
 */
#include "ComandoFiliaisIndices.h"

#include <iomanip>
#include <ostream>
#include <vector>

#include "collection/IndicesFiliais.h"
#include "data/TVumoIBDatabase.h"
#include "data/TVumoIBQuery.h"
#include "data/TVumoIBTransaction.h"
#include "data/Texto.h"

namespace quodrel {

namespace {

struct Filial {
    std::string nome, db;
};

std::vector<Filial> LerFiliais(TVumoIBDatabase& central) {
    TVumoIBTransaction tr(&central);
    TVumoIBQuery q;
    q.SetDatabase(&central);
    q.SetTransaction(&tr);
    q.SetSQL("SELECT NOME, DB FROM FILIAIS_PF");
    q.Open();
    std::vector<Filial> r;
    // The list is copied out whole, so the query and its transaction are finished before the first
    // branch is opened.
    for (q.First(); !q.Eof(); q.Next()) r.push_back({Aparar(q.Fields(0).AsString()), Aparar(q.Fields(1).AsString())});
    return r;
}

// aplicado changes only the wording for an existing index: "criado" after it was made, "existe"
// otherwise.
std::string Situacao(const SituacaoIndice& s, bool aplicado) {
    switch (s.estado) {
        case EstadoIndice::Existe: return (aplicado ? "criado: " : "existe: ") + s.nome;
        case EstadoIndice::Falta: return "falta";
        case EstadoIndice::Inativo: return "inativo: " + s.nome;
        case EstadoIndice::SemColuna:
            return "sem a coluna " + std::string(s.indice->tabela) + "." + std::string(s.indice->coluna);
    }
    return {};
}

// depois is null when only checking. Otherwise it must run parallel to antes, as entry i of both
// is taken for the same index.
void Relatar(std::ostream& saida, const std::vector<SituacaoIndice>& antes, const std::vector<SituacaoIndice>* depois) {
    int faltam = 0;
    for (size_t i = 0; i < antes.size(); ++i) {
        const SituacaoIndice& a = antes[i];
        const std::string expressao = a.indice->Definicao();
        std::string texto = Situacao(a, false);
        if (depois && a.estado == EstadoIndice::Falta) texto = Situacao((*depois)[i], true);
        else if (depois && a.estado == EstadoIndice::Inativo) texto = "ativado: " + a.nome;
        saida << "  " << std::left << std::setw(17) << a.indice->tabela << " " << std::setw(55) << expressao << " "
              << texto << "\n";
        // An index whose column does not exist is left out of the count, since --aplicar could not
        // create it.
        faltam += a.estado == EstadoIndice::Falta || a.estado == EstadoIndice::Inativo;
    }
    if (!depois && faltam)
        saida << "  " << faltam << (faltam == 1 ? " índice falta" : " índices faltam")
              << " (--aplicar os cria; nada foi alterado).\n";
}

}  // namespace

int FiliaisIndices(const OpcoesFiliaisIndices& o, std::ostream& saida, std::ostream& erros) {
    TVumoIBDatabase central;
    central.DatabaseName = o.database;
    central.Params.Add("user_name=" + o.usuario);
    central.Params.Add("password=" + o.senha);
    // Outside the try below, so a central database that cannot be opened ends the command with an
    // exception.
    central.SetConnected(true);
    const auto filiais = LerFiliais(central);
    int falhas = 0;
    for (const Filial& f : filiais) {
        saida << "Filial " << f.nome << " (" << f.db << ")\n";
        try {
            // The branch as the collection opens it: the central database's
            // credentials and ini.
            TVumoIBDatabase db;
            db.CaminhoIni = central.CaminhoIni;
            db.DatabaseName = f.db;
            db.Params.Assign(central.Params);
            db.SetConnected(true);
            const auto antes = VerificarIndices(db);
            // Without aplicar the branch ends here, before the calls that change it.
            if (!o.aplicar) {
                Relatar(saida, antes, nullptr);
                continue;
            }
            const auto depois = AplicarIndices(db, antes);
            Relatar(saida, antes, &depois);
            // Comes after AplicarIndices, so the new indexes get statistics too.
            const int n = RecalcularEstatisticas(db);
            saida << "  Estatísticas recalculadas de " << n << (n == 1 ? " índice.\n" : " índices.\n");
        } catch (const std::exception& e) {
            ++falhas;
            saida << "  falhou (veja a mensagem)\n";
            erros << "quodrel-cli: Filial " << f.nome << " (" << f.db << "): " << e.what() << "\n";
        }
    }
    if (filiais.empty()) saida << "Nenhuma filial em FILIAIS_PF.\n";
    saida.flush();
    return falhas ? 1 : 0;
}

}  // namespace quodrel

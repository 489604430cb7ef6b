#pragma once
// What esquema atualizar adds to a central database made by an earlier
// version: every object of the scripts of kScriptsAtualizaveis, each checked
// on its own in the system tables, the missing ones created in one statement
// (one transaction: Firebird's DDL is transactional), so that a kill leaves
// the old schema or the new one and a run again finishes the job. It goes
// through the connection as any statement does, in either database mode.
#include <string>
#include <string_view>
#include <vector>

#include "data/TVumoIBDatabase.h"

namespace quodrel::schema {

// A script whose objects an earlier central database may lack, and what the
// update says when it added any of them. A new script of such objects (a
// table and its triggers, say) is a row here; a fresh database gets them too.
struct ScriptAtualizavel {
    std::string_view script;
    std::string_view aviso;
};
extern const std::vector<ScriptAtualizavel> kScriptsAtualizaveis;

// One object a script creates.
struct ObjetoEsquema {
    std::string nome;
    std::string existe;  // the condition on the system tables that says it is there
    std::string criar;   // the script's statement
    size_t script;       // its row in kScriptsAtualizaveis
};
// Every object of every row, in order. A statement whose object the update
// cannot check in the system tables is refused (EErroDataSet).
std::vector<ObjetoEsquema> ObjetosAtualizaveis();

// The objects the database lacks, in order, read in one statement.
std::vector<std::string> ObjetosAusentes(TVumoIBDatabase& db);
// Creates what the database lacks in one statement; says, in order, the
// avisos of the rows it added objects of (none: it was up to date).
std::vector<std::string> AtualizarBancoCentral(TVumoIBDatabase& db);

}  // namespace quodrel::schema

/*
 * Hands out one shared parameter set, built on first use.
 */
#include "TParametrosTrimestre.h"

namespace quodrel {

TParametrosTrimestre& ParametrosTrimestre() {
    static TParametrosTrimestre p;
    return p;
}

}  // namespace quodrel

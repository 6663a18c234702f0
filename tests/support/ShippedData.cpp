/*
 * Picks the data folder, treating an empty EMBERSPIRE_DATA like an unset one.
 */
#include "support/ShippedData.h"

#include <cstdlib>

namespace es::test {

std::string shippedData() {
    const char* data = std::getenv("EMBERSPIRE_DATA");
    return data && *data ? data : EMBERSPIRE_DATA_DIR;
}

}  // namespace es::test

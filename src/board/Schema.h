// The board's schema: one list of numbered migrations for both databases, each applied once,
// in order, in one transaction with the number it brings the schema to.
#pragma once

#include "board/Database.h"

namespace tc::board {

// The schema's version once every migration is applied.
int latestSchemaVersion();
// Applies the migrations the database has not had; answers the version it is at. Several
// servers starting at once apply each migration once.
int migrate(Database& db);

}  // namespace tc::board

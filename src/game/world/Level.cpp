/*
 * Folds a level into one 64-bit value by feeding its parts to a Hash64 in a fixed order. Counts
 * and presence flags go in ahead of the data they describe, so the same numbers split differently
 * between neighbours make a different input. Changing the order or adding a field changes the
 * hashes of existing levels.
 */
#include "world/Level.h"

#include "core/Hash64.h"

namespace tc {
namespace {

void payload(Hash64& h, const Payload& p) {
    h.count(int(p.kind()));
    // All three are needed: true and the number 1 both read 1 and differ by kind, while two
    // non-numeric texts both read NaN and differ by text.
    h.number(p.number());
    h.text(p.text());
}


void mapSet(Hash64& h, const MapTables& m) {
    for (const LayerTable* t : {&m.ground, &m.lava, &m.teleport, &m.checkpoint, &m.enabler, &m.door})
        hashRows(h, t->rows);
}

void point(Hash64& h, const std::optional<StartPoint>& p) {
    // Without the flag, a missing point would add nothing to the hash to mark its absence.
    h.flag(p.has_value());
    if (!p) return;
    h.number(p->x);
    h.number(p->y);
}

void backdrop(Hash64& h, const std::optional<Backdrop>& b) {
    h.flag(b.has_value());
    if (!b) return;
    for (double v : {b->r, b->g, b->b, b->gradMin, b->gradMax}) h.number(v);
}

}  // namespace

void hashRows(Hash64& h, const std::vector<Hitbox>& rs) {
    h.count(std::int64_t(rs.size()));
    for (const Hitbox& r : rs) {
        h.number(r.x);
        h.number(r.y);
        h.number(r.width);
        h.number(r.height);
        h.flag(r.hidden);
        payload(h, r.extraInfoI);
        payload(h, r.extraInfoII);
        payload(h, r.extraInfoIII);
        payload(h, r.extraInfoIIII);
    }
}

std::uint64_t levelHash(const Level& level) {
    Hash64 h;
    mapSet(h, level.main);
    mapSet(h, level.shorts);
    // The scenery is only drawn, but the editor places its rows by the layers' lengths.
    for (const LayerTable& t : level.scenery) hashRows(h, t.rows);
    h.count(std::int64_t(level.signs.size()));
    for (const SignPlace& s : level.signs) {
        h.number(s.x);
        h.number(s.y);
        // The lines go into the picture's easing, which the game's state holds.
        h.count(std::int64_t(s.text.size()));
        for (const std::string& line : s.text) h.text(line);
    }
    point(h, level.start);
    point(h, level.shaft);
    backdrop(h, level.hookBackdrop);
    backdrop(h, level.hookIIBackdrop);
    return h.value();
}

}  // namespace tc

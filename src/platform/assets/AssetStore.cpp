/*
 * Looks up packed entries by key and unpacks their Brotli streams on request. The tables from
 * assetBlobs() are parsed into one sorted index on first use, and each lookup goes through
 * index(), which rebuilds it when the blob generation has moved. Entries hold views into the
 * tables, so nothing is copied until a stream is decoded, and those tables must stay in place
 * while the index or a returned span is in use.
 */
#include "platform/assets/AssetStore.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/assets/AssetBlob.h"

namespace tc {
namespace {

struct Entry {
    std::string_view key;
    std::span<const std::uint8_t> stream;
};

// Takes the highest byte first, so the bytes 34 12 (hex) give 0x1234 whatever the machine's own
// byte order or the alignment of `p`.
std::uint64_t readLE(const std::uint8_t* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// One table's entries; the keys point into the table itself. A damaged table adds none.
void addEntries(std::span<const std::uint8_t> blob, std::vector<Entry>& all) {
    // Collected here first and appended only at the end, so a bad entry late in the table leaves
    // `all` untouched.
    std::vector<Entry> out;
    const std::uint8_t* begin = blob.data();
    const std::size_t size = blob.size();
    if (size < 12 || std::memcmp(begin, "TCASSET1", 8) != 0) return;
    const std::uint32_t count = std::uint32_t(readLE(begin + 8, 4));
    std::size_t pos = 12;
    // Offsets count from the end of the index, which is known only after the last entry, so they
    // wait here. A table with one 4-byte key has its data at 12 + 4 + 4 + 16 = 36.
    std::vector<std::pair<std::string_view, std::pair<std::uint64_t, std::uint64_t>>> raw;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (pos + 4 > size) return;
        const std::size_t keyLength = std::size_t(readLE(begin + pos, 4));
        pos += 4;
        if (pos + keyLength + 16 > size) return;
        std::string_view key(reinterpret_cast<const char*>(begin + pos), keyLength);
        pos += keyLength;
        raw.push_back({key, {readLE(begin + pos, 8), readLE(begin + pos + 8, 8)}});
        pos += 16;
    }
    const std::size_t dataStart = pos;
    for (auto& [key, span] : raw) {
        if (span.first + span.second > size - dataStart) return;
        out.push_back({key, {begin + dataStart + span.first, std::size_t(span.second)}});
    }
    all.insert(all.end(), out.begin(), out.end());
}

std::vector<Entry> buildIndex() {
    std::vector<Entry> out;
    for (std::span<const std::uint8_t> blob : assetBlobs()) addEntries(blob, out);
    // Being stable, the sort keeps equal keys in table order, and find() takes the first of them:
    // the earlier table wins.
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

// The index is read once, and again when the store gains a table.
const std::vector<Entry>& index() {
    static std::vector<Entry> entries = buildIndex();
    static unsigned generation = assetBlobGeneration();
    if (generation != assetBlobGeneration()) {
        generation = assetBlobGeneration();
        entries = buildIndex();
    }
    return entries;
}

// The pointer leads into the index's vector, so it must not be kept across a rebuild.
const Entry* find(std::string_view key) {
    const auto& entries = index();
    auto it = std::lower_bound(entries.begin(), entries.end(), key,
                               [](const Entry& e, std::string_view k) { return e.key < k; });
    if (it == entries.end() || it->key != key) return nullptr;
    return &*it;
}

// Runs the decoder over one stream, handing each decoded piece to `sink`. Answers false
// when the stream is damaged or truncated.
template <typename Sink>
bool decode(std::span<const std::uint8_t> stream, Sink&& sink) {
    BrotliDecoderState* dec = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!dec) return false;
    std::size_t availIn = stream.size();
    const std::uint8_t* nextIn = stream.data();
    std::vector<std::uint8_t> buffer(1 << 18);
    BrotliDecoderResult r;
    do {
        // The buffer is filled from its start again each round, so a sink must copy what it wants
        // to keep.
        std::size_t availOut = buffer.size();
        std::uint8_t* nextOut = buffer.data();
        r = BrotliDecoderDecompressStream(dec, &availIn, &nextIn, &availOut, &nextOut, nullptr);
        sink(buffer.data(), std::size_t(nextOut - buffer.data()));
    } while (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    // The whole stream was offered at once, so a decoder still asking for input means a truncated
    // one; that ends the loop too and counts as failure.
    BrotliDecoderDestroyInstance(dec);
    return r == BROTLI_DECODER_RESULT_SUCCESS;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> assetBytes(std::string_view key) {
    const Entry* e = find(key);
    if (!e) return std::nullopt;
    std::vector<std::uint8_t> out;
    // Pieces arrive before the stream's end has been checked, so a failed decode drops everything
    // gathered so far.
    if (!decode(e->stream, [&](const std::uint8_t* p, std::size_t n) { out.insert(out.end(), p, p + n); }))
        return std::nullopt;
    return out;
}

std::vector<std::string> assetKeys() {
    std::vector<std::string> keys;
    for (const Entry& e : index()) keys.emplace_back(e.key);
    return keys;
}

std::size_t assetPlainSize(std::string_view key) {
    const Entry* e = find(key);
    if (!e) return 0;
    std::size_t total = 0;
    decode(e->stream, [&](const std::uint8_t*, std::size_t n) { total += n; });
    return total;
}

std::span<const std::uint8_t> assetStream(std::string_view key) {
    const Entry* e = find(key);
    return e ? e->stream : std::span<const std::uint8_t>();
}

std::size_t assetStoredSize(std::string_view key) {
    const Entry* e = find(key);
    return e ? e->stream.size() : 0;
}

const std::uint8_t* releaseStoredBytes(const std::uint8_t* begin, const std::uint8_t* end) {
    return releaseBlobPages(begin, end);
}

}  // namespace tc

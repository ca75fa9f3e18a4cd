#include "platform/assets/AssetStore.h"
#include "platform/assets/MemoryPages.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

// The packed store, linked in from the build's assembly stub (the bytes come straight from
// the packer's output file, so no giant array passes through the compiler).
extern "C" const unsigned char tumblecrag_asset_blob[];
extern "C" const unsigned char tumblecrag_asset_blob_end[];

namespace tc {
namespace {

struct Entry {
    std::string_view key;
    std::span<const std::uint8_t> stream;
};

std::uint64_t readLE(const std::uint8_t* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The index is read once; the keys point into the embedded table itself.
std::vector<Entry> buildIndex() {
    std::vector<Entry> out;
    const std::uint8_t* begin = tumblecrag_asset_blob;
    const std::size_t size = std::size_t(tumblecrag_asset_blob_end - tumblecrag_asset_blob);
    if (size < 12 || std::memcmp(begin, "TCASSET1", 8) != 0) return out;
    const std::uint32_t count = std::uint32_t(readLE(begin + 8, 4));
    std::size_t pos = 12;
    std::vector<std::pair<std::string_view, std::pair<std::uint64_t, std::uint64_t>>> raw;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (pos + 4 > size) return {};
        const std::size_t keyLength = std::size_t(readLE(begin + pos, 4));
        pos += 4;
        if (pos + keyLength + 16 > size) return {};
        std::string_view key(reinterpret_cast<const char*>(begin + pos), keyLength);
        pos += keyLength;
        raw.push_back({key, {readLE(begin + pos, 8), readLE(begin + pos + 8, 8)}});
        pos += 16;
    }
    const std::size_t dataStart = pos;
    for (auto& [key, span] : raw) {
        if (span.first + span.second > size - dataStart) return {};
        out.push_back({key, {begin + dataStart + span.first, std::size_t(span.second)}});
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

const std::vector<Entry>& index() {
    static const std::vector<Entry> entries = buildIndex();
    return entries;
}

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
        std::size_t availOut = buffer.size();
        std::uint8_t* nextOut = buffer.data();
        r = BrotliDecoderDecompressStream(dec, &availIn, &nextIn, &availOut, &nextOut, nullptr);
        sink(buffer.data(), std::size_t(nextOut - buffer.data()));
    } while (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    BrotliDecoderDestroyInstance(dec);
    return r == BROTLI_DECODER_RESULT_SUCCESS;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> assetBytes(std::string_view key) {
    const Entry* e = find(key);
    if (!e) return std::nullopt;
    std::vector<std::uint8_t> out;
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
    // Only pages wholly inside the store: it is read-only data mapped from the executable and
    // never written, so a page dropped here comes back with the very same bytes. Memory of any
    // other kind would come back as zeros.
    auto at = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
    const std::uintptr_t lo = std::max(at(begin), at(tumblecrag_asset_blob));
    const std::uintptr_t hi = std::min(at(end), at(tumblecrag_asset_blob_end));
    static const std::uintptr_t page = std::uintptr_t(memoryPageSize());
    if (hi <= lo || page == 0 || (page & (page - 1)) != 0) return begin;
    const std::uintptr_t first = (lo + page - 1) & ~(page - 1), last = hi & ~(page - 1);
    if (last <= first || !dropReadOnlyPages(reinterpret_cast<void*>(first), last - first)) return begin;
    return begin + (last - at(begin));
}

}  // namespace tc

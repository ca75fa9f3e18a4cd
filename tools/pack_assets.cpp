// Builds the asset store that travels inside the executable.
//
//   pack_assets compress IN OUT.br        one file -> one Brotli stream
//   pack_assets bundle OUT.bin LIST       streams named in LIST ("key<TAB>file.br" lines) -> store
//
// Compressing file by file lets the build run the songs in parallel and redo only what
// changed; the bundle step is a plain concatenation. The same inputs always give the same
// bytes: entries are sorted by key and Brotli is deterministic for fixed settings.
//
// Store layout (little-endian):
//   "TCASSET1"  u32 count
//   count x { u32 keyLength, key bytes, u64 offset, u64 length }   offsets from the data start
//   data: the Brotli streams, back to back
#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + path);
}

// Brotli's top quality pays only on small files and costs seconds per megabyte, while the
// songs (over 100 MB of synthesised PCM) shrink by a few per cent at any quality: measured on
// song3, quality 3 gives 0.943 of the size in 0.36 s, quality 9 0.940 in 1.95 s. So: the
// best for small files, a good middle for fonts, and a fast setting for the music.
//
// The window is also the ring buffer a decoder keeps while it streams: a song played from the
// store holds it for as long as it plays. Samples gain nothing from distant matches (song3 at
// quality 3: 0.9419 of the size with a 64 KB window, 0.9426 with 4 MB), so the music gets the
// smallest window.
struct Settings {
    int quality;
    int window;
};
Settings settingsFor(std::size_t size) {
    if (size <= (std::size_t(128) << 10)) return {11, 22};
    if (size <= (std::size_t(2) << 20)) return {9, 22};
    return {3, 16};
}

std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& in) {
    const Settings s = settingsFor(in.size());
    BrotliEncoderState* enc = BrotliEncoderCreateInstance(nullptr, nullptr, nullptr);
    if (!enc) throw std::runtime_error("out of memory");
    BrotliEncoderSetParameter(enc, BROTLI_PARAM_QUALITY, std::uint32_t(s.quality));
    BrotliEncoderSetParameter(enc, BROTLI_PARAM_LGWIN, std::uint32_t(s.window));
    BrotliEncoderSetParameter(enc, BROTLI_PARAM_SIZE_HINT, std::uint32_t(std::min<std::size_t>(in.size(), 1u << 30)));

    std::vector<std::uint8_t> out;
    std::size_t availIn = in.size();
    const std::uint8_t* nextIn = in.data();
    std::uint8_t buffer[1 << 16];
    for (;;) {
        std::size_t availOut = sizeof buffer;
        std::uint8_t* nextOut = buffer;
        if (!BrotliEncoderCompressStream(enc, BROTLI_OPERATION_FINISH, &availIn, &nextIn, &availOut, &nextOut, nullptr)) {
            BrotliEncoderDestroyInstance(enc);
            throw std::runtime_error("brotli failed");
        }
        out.insert(out.end(), buffer, nextOut);
        if (BrotliEncoderIsFinished(enc)) break;
    }
    BrotliEncoderDestroyInstance(enc);
    return out;
}

void put32(std::vector<std::uint8_t>& o, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(std::uint8_t(v >> (8 * i)));
}
void put64(std::vector<std::uint8_t>& o, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) o.push_back(std::uint8_t(v >> (8 * i)));
}

int bundle(const std::string& outPath, const std::string& listPath) {
    std::ifstream list(listPath);
    if (!list) throw std::runtime_error("cannot read " + listPath);
    std::vector<std::pair<std::string, std::string>> entries;
    std::string line;
    while (std::getline(list, line)) {
        if (line.empty()) continue;
        auto tab = line.find('\t');
        if (tab == std::string::npos) throw std::runtime_error("bad list line: " + line);
        std::string key = line.substr(0, tab);
        if (key.empty() || key[0] != '/') throw std::runtime_error("a key must begin with /: " + key);
        entries.emplace_back(std::move(key), line.substr(tab + 1));
    }
    std::sort(entries.begin(), entries.end());
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (entries[i].first == entries[i - 1].first) throw std::runtime_error("duplicate key " + entries[i].first);

    std::vector<std::vector<std::uint8_t>> streams;
    for (auto& e : entries) streams.push_back(readFile(e.second));

    std::vector<std::uint8_t> out = {'T', 'C', 'A', 'S', 'S', 'E', 'T', '1'};
    put32(out, std::uint32_t(entries.size()));
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        put32(out, std::uint32_t(entries[i].first.size()));
        out.insert(out.end(), entries[i].first.begin(), entries[i].first.end());
        put64(out, offset);
        put64(out, streams[i].size());
        offset += streams[i].size();
    }
    for (auto& s : streams) out.insert(out.end(), s.begin(), s.end());
    writeFile(outPath, out);
    std::cout << "asset store: " << entries.size() << " entries, " << offset << " bytes compressed\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> a(argv + 1, argv + argc);
        if (a.size() == 3 && a[0] == "compress") {
            writeFile(a[2], compress(readFile(a[1])));
            return 0;
        }
        if (a.size() == 3 && a[0] == "bundle") return bundle(a[1], a[2]);
        std::cerr << "usage: pack_assets compress IN OUT.br | pack_assets bundle OUT.bin LIST\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "pack_assets: " << e.what() << "\n";
        return 1;
    }
}

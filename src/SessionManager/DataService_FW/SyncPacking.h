// The packed form of synchronised data: zlib-compressed bytes written in
// standard Base64. Watch-list files and cloud items travel in it when they
// are large (and formula and group-list files always).
//
// Thread-safety: stateless; any thread.
#pragma once

#include <cstddef>
#include <string>

// zlib at its default level into compressBound bytes, then Base64 into
// 4 x ceil(n / 3) + 1 bytes, so the text always fits. False (text empty)
// only when zlib fails.
bool ZipBase64(const std::string& bytes, std::string& text);
// Base64 decoded into nRoom bytes, then inflated into at most nLimit bytes.
// False (bytes empty) when either step fails or the result would not fit.
bool UnzipBase64(const std::string& text, std::size_t nRoom, std::size_t nLimit, std::string& bytes);

// The data of a watch-list download as its file gets it. It is packed when
// the server marks it (nIFZip 1), for the group list and formula files
// (nKind not 0), or when it holds 16 characters or more and its first 15
// hold no CR LF; packed data is decoded into 64 KiB and inflated into
// nLimit bytes. False (bytes empty) when packed data does not inflate.
// *pbPacked tells which it was.
bool DecodeDownload(int nKind, long nIFZip, const std::string& data, std::size_t nLimit, std::string& bytes,
                    bool* pbPacked);

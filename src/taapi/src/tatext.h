// The engine's own texts (error texts of jobs, reasons a link ended, log
// lines) travel in GBK like every text of the platform-neutral layers. They
// are written in the sources as UTF-8 literals and converted once: TAText
// returns the GBK form of a literal, kept for the life of the process.
// Thread-safe.
#pragma once

// pszUtf8 must be a string literal (or another text that outlives the
// process): its address is the key of the kept form.
const char* TAText(const char* pszUtf8);

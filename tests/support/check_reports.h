// Collects the failed checks made while an object of this class lives, so
// that a test can tell which reports an operation made. One at a time.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "vezeveza/check.h"

namespace kivtest {

struct CheckReport {
    std::string file;
    int line;
    std::string cond;
};

class CheckReports {
public:
    CheckReports() { previous_ = clibSetCheckObserver(&CheckReports::observe); }
    ~CheckReports() {
        clibSetCheckObserver(previous_);
        std::lock_guard<std::mutex> lock(mutex());
        store().clear();
    }
    CheckReports(const CheckReports&) = delete;
    CheckReports& operator=(const CheckReports&) = delete;

    std::vector<CheckReport> all() const {
        std::lock_guard<std::mutex> lock(mutex());
        return store();
    }
    bool empty() const { return all().empty(); }
    // Number of reports with this condition text (and line, when given).
    // Blanks do not count: the text is the condition as the source lays it
    // out.
    int count(const std::string& cond, int line = -1) const {
        int n = 0;
        for (const CheckReport& r : all()) {
            if (withoutBlanks(r.cond) == withoutBlanks(cond) && (line < 0 || r.line == line)) ++n;
        }
        return n;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex());
        store().clear();
    }
    // "file:line: cond" lines, for failure messages.
    std::string text() const {
        std::string out;
        for (const CheckReport& r : all()) {
            out += r.file + ":" + std::to_string(r.line) + ": " + r.cond + "\n";
        }
        return out;
    }

private:
    static std::string withoutBlanks(std::string text) {
        std::erase(text, ' ');
        return text;
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<CheckReport>& store() {
        static std::vector<CheckReport> reports;
        return reports;
    }
    static void observe(const char* file, int line, const char* cond) {
        std::lock_guard<std::mutex> lock(mutex());
        store().push_back({file ? file : "", line, cond ? cond : ""});
    }

    CLIB_CHECK_OBSERVER previous_;
};

}  // namespace kivtest

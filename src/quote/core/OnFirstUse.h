// OnFirstUse: a model the core makes when it is first asked for, not at
// start-up, for the models start-up and the first screen never read. The
// maker runs once, whichever thread asks first; the others wait for it and
// then all see the same object. The maker keeps what it needs from
// start-up (a file already read, the home folder of the time), so the model
// is what start-up would have made from the same files.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace kiv::quote {

template <typename T>
class OnFirstUse {
public:
    explicit OnFirstUse(std::function<std::unique_ptr<T>()> make) : m_make(std::move(make)) {}
    OnFirstUse(const OnFirstUse&) = delete;
    OnFirstUse& operator=(const OnFirstUse&) = delete;

    // The model, made now if it is the first call; null when the maker
    // made none.
    T* get() const {
        std::call_once(m_once, [this] {
            m_value = m_make();
            // What the maker held (a document read at start-up) goes with it.
            m_make = nullptr;
        });
        return m_value.get();
    }

private:
    mutable std::once_flag m_once;
    mutable std::function<std::unique_ptr<T>()> m_make;
    mutable std::unique_ptr<T> m_value;
};

}  // namespace kiv::quote

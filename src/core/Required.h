#pragma once

#include <QtGlobal>

#include <functional>
#include <type_traits>
#include <utility>

namespace lumora {

// Logs at info level that an optional hook is not wired.
void logMissingHook(const char *name);

// A hook that a class cannot work without. It has no empty state and no
// default, so a services struct whose initialiser leaves it out does not
// compile; a plain std::function member would stay silently unset.
template <typename Signature>
class Required;

template <typename R, typename... Args>
class Required<R(Args...)> {
public:
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Required> && std::is_invocable_r_v<R, F &, Args...>)
    Required(F f) : m_call(std::move(f))
    {
        // Only an empty std::function gets here; that is a wiring fault.
        if (!m_call)
            qFatal("Required hook handed in empty");
    }

    R operator()(Args... args) const { return m_call(std::forward<Args>(args)...); }

private:
    std::function<R(Args...)> m_call;
};

// A hook that a class works without. Its absence is logged once, the first
// time it would have been used, so a forgotten wire still shows in the log.
template <typename Signature>
class OptionalHook;

template <typename R, typename... Args>
class OptionalHook<R(Args...)> {
public:
    OptionalHook() = default;
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, OptionalHook> && std::is_invocable_r_v<R, F &, Args...>)
    OptionalHook(F f) : m_call(std::move(f))
    {
    }

    // True when set; the first miss logs `name`.
    bool available(const char *name) const
    {
        if (m_call)
            return true;
        if (!m_missLogged) {
            m_missLogged = true;
            logMissingHook(name);
        }
        return false;
    }
    R operator()(Args... args) const { return m_call(std::forward<Args>(args)...); }

private:
    std::function<R(Args...)> m_call;
    mutable bool m_missLogged = false;
};

} // namespace lumora

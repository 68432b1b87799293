#pragma once

#include <functional>
#include <utility>

// An action a window hands to the views inside it. One nobody supplied does
// nothing when called, so views call their actions without asking first.
template <typename... Args>
class WindowAction {
public:
    WindowAction() = default;
    template <typename Function>
        requires std::is_invocable_v<Function, Args...>
    WindowAction(Function function) : m_function(std::move(function))
    {
    }

    void operator()(Args... args) const
    {
        if (m_function)
            m_function(std::forward<Args>(args)...);
    }
    explicit operator bool() const { return bool(m_function); }

private:
    std::function<void(Args...)> m_function;
};

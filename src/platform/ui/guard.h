// Slots that run under the exception guard: an exception a slot throws goes
// to the application's handler (the system's box) and stops there, instead
// of unwinding through Qt's signal machinery and the widget that emitted the
// signal. The form bases connect through this for every form (see
// GuardedConnections); code outside them calls ui::connectGuarded.
#pragma once

#include <QObject>
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ui {

// Hands the exception being handled (inside a catch block) to the
// application's handler; exceptions of other kinds are reported as an
// unknown error.
void reportCurrentException(QObject* sender);

namespace guard_detail {

template <class F, class Tuple, class Seq>
struct TakesLeading;
template <class F, class Tuple, std::size_t... I>
struct TakesLeading<F, Tuple, std::index_sequence<I...>> : std::is_invocable<F&, std::tuple_element_t<I, Tuple>...> {};

// Calls f with as many of the signal's leading arguments as it takes: a slot
// may take fewer arguments than its signal sends.
template <std::size_t N, class F, class Tuple>
void callLeading(F& f, Tuple& args) {
    if constexpr (TakesLeading<F, Tuple, std::make_index_sequence<N>>::value) {
        [&]<std::size_t... I>(std::index_sequence<I...>) { std::invoke(f, std::get<I>(args)...); }(
            std::make_index_sequence<N>{});
    } else if constexpr (N == 0) {
        static_assert(N != 0, "the slot cannot take the signal's arguments");
    } else {
        callLeading<N - 1>(f, args);
    }
}

// A member function of the receiver as a callable (signals forwarded to
// signals included).
template <class R, class M>
struct MemberSlot {
    R* receiver;
    M method;
    template <class... A>
    auto operator()(A&&... a) const -> decltype(std::invoke(method, receiver, std::forward<A>(a)...)) {
        return std::invoke(method, receiver, std::forward<A>(a)...);
    }
};

}  // namespace guard_detail

// The slot wrapped so that what it throws reaches the application's handler.
template <class Slot>
auto guardedSlot(Slot slot) {
    return [slot = std::move(slot)](auto&&... args) mutable -> void {
        try {
            auto refs = std::forward_as_tuple(args...);
            guard_detail::callLeading<sizeof...(args)>(slot, refs);
        } catch (...) {
            reportCurrentException(nullptr);
        }
    };
}

// QObject::connect with the slot under the guard: `slot` is a callable or a
// member function of `context` (the object whose life bounds the
// connection). Qt tells unique connections apart by their member function
// only, so a unique connection is left to Qt as asked, unguarded (an
// exception from it that reaches the event loop still ends at the
// application's handler).
template <class Signal, class Slot>
QMetaObject::Connection connectGuarded(const typename QtPrivate::FunctionPointer<Signal>::Object* sender,
                                       Signal signal, const QObject* context, Slot slot,
                                       Qt::ConnectionType type = Qt::AutoConnection) {
    if (type & Qt::UniqueConnection) {
        if constexpr (std::is_member_function_pointer_v<Slot>)
            return QObject::connect(sender, signal,
                                    static_cast<const typename QtPrivate::FunctionPointer<Slot>::Object*>(context),
                                    slot, type);
        else
            return QObject::connect(sender, signal, context, std::move(slot), type);
    }
    if constexpr (std::is_member_function_pointer_v<Slot>) {
        using R = typename QtPrivate::FunctionPointer<Slot>::Object;
        auto* receiver = const_cast<R*>(static_cast<const R*>(context));
        return QObject::connect(sender, signal, context,
                                guardedSlot(guard_detail::MemberSlot<R, Slot>{receiver, slot}), type);
    } else {
        return QObject::connect(sender, signal, context, guardedSlot(std::move(slot)), type);
    }
}

// The three-argument form: the sender bounds the connection.
template <class Signal, class Slot>
QMetaObject::Connection connectGuarded(const typename QtPrivate::FunctionPointer<Signal>::Object* sender,
                                       Signal signal, Slot slot) {
    static_assert(!std::is_member_function_pointer_v<Slot>, "a member function slot needs its receiver");
    return connectGuarded(sender, signal, sender, std::move(slot), Qt::DirectConnection);
}

// Mixed into the form bases: a form's unqualified connect(...) with a
// function-pointer signal goes through the guard. A base mixing it in next
// to a QObject brings it in with `using GuardedConnections::connect;`.
struct GuardedConnections {
    template <class Signal, class Slot>
    static QMetaObject::Connection connect(const typename QtPrivate::FunctionPointer<Signal>::Object* sender,
                                           Signal signal, Slot slot) {
        return connectGuarded(sender, signal, std::move(slot));
    }
    template <class Signal, class Slot>
    static QMetaObject::Connection connect(const typename QtPrivate::FunctionPointer<Signal>::Object* sender,
                                           Signal signal, const QObject* context, Slot slot,
                                           Qt::ConnectionType type = Qt::AutoConnection) {
        return connectGuarded(sender, signal, context, std::move(slot), type);
    }
};

}  // namespace ui

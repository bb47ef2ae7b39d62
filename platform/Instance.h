#pragma once
// Messages between two running copies of the program, in place of RegisterWindowMessage and a post
// to every top-level window: a second copy tells the first that it was started, and the first
// brings its window forward.
//
// A registered message has a number of its own (0xC000 to 0xFFFF, the same for the same name
// within a process). Copies do not share numbers here, so a message travels by its name: the copy
// that listens binds a datagram socket "<runtime folder>/<name>.notify" (the folder of the
// single-instance lock; characters other than letters, digits, "-", "_" and "." become "_"), and a
// post sends the two parameters to it. Only the holder of the single-instance lock listens, so a
// socket file left behind by a crashed run is simply replaced.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace plat {

// 0 for an empty name.
uint32_t RegisterWindowMessage(std::string_view name);
// The name a number was registered under ("" when none).
std::string RegisteredMessageName(uint32_t message);
// The socket a message's listener binds.
std::string RegisteredMessagePath(uint32_t message);

// Sends the message to the copy that listens for it; false when none listens (or the number was
// not registered).
bool PostRegisteredMessage(uint32_t message, uint32_t wParam, uint32_t lParam);

class RegisteredMessageListener {
public:
    explicit RegisteredMessageListener(uint32_t message);
    ~RegisteredMessageListener();
    RegisteredMessageListener(const RegisteredMessageListener&) = delete;
    RegisteredMessageListener& operator=(const RegisteredMessageListener&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    uint32_t Message() const { return m_message; }
    // Takes the next message that arrived, without waiting; false when none waits.
    bool Receive(uint32_t* wParam, uint32_t* lParam);

private:
    uint32_t m_message;
    std::string m_path;
    int m_fd = -1;
};

} // namespace plat

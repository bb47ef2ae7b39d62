#pragma once
// A network transfer object. The program keeps one idle instance for its whole run and never starts a
// transfer with it; its destructor still asks a running transfer to stop and waits for it, so that a
// transfer thread never outlives the object it writes into.
#include <atomic>
#include <string>

namespace Vyrn {

class HTTPTransfer {
public:
    HTTPTransfer();
    // Sets the stop and abort flags, then waits in 20 ms steps while a transfer is busy.
    ~HTTPTransfer();
    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;

    int m_transferId;
    std::string m_specifiedUrl;
    std::string m_url;
    std::string m_protocol;
    std::string m_host;
    std::string m_path;
    std::string m_sendText;
    std::string m_content;
    std::string m_result;

    // Written by a transfer thread and by the destructor.
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_abort{false};
    // Set at construction; no code here reads them.
    bool m_optionA = true;
    bool m_optionB = true;
};

// The id the next transfer object gets; starts at 1.
extern int gHTTPTransferNextId;
// The program's one, idle, transfer object.
extern HTTPTransfer gHTTPTransfer;

} // namespace Vyrn

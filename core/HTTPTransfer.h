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

    int mTransferId;
    std::string mSpecifiedUrl;
    std::string mUrl;
    std::string mProtocol;
    std::string mHost;
    std::string mPath;
    std::string mSendText;
    std::string mContent;
    std::string mResult;

    // Written by a transfer thread and by the destructor.
    std::atomic<bool> mBusy{false};
    std::atomic<bool> mStop{false};
    std::atomic<bool> mAbort{false};
    // Set at construction; no code here reads them.
    bool mOptionA = true;
    bool mOptionB = true;
};

// The id the next transfer object gets; starts at 1.
extern int gHTTPTransferNextId;
// The program's one, idle, transfer object.
extern HTTPTransfer gHTTPTransfer;

} // namespace Vyrn

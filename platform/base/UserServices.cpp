#include "platform/base/UserServices.h"

namespace {
class SilentServices final : public UserServices {
public:
    void Beep() override {}
    MsgResult MessageBox(const std::string&, MsgButtons buttons, MsgIcon, const std::string&) override
    {
        return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgResult::Ok : MsgResult::Yes;
    }
    std::optional<std::string> ChooseOpenFile(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> ChooseSaveFile(const std::string&, const std::string&, const std::string&,
                                              const std::string&) override
    {
        return std::nullopt;
    }
    bool StartProgram(const std::string&, const std::vector<std::string>&) override { return false; }
};

SilentServices g_silent;
UserServices* g_services = &g_silent;
} // namespace

UserServices& Services() { return *g_services; }
void SetServices(UserServices* s) { g_services = s ? s : &g_silent; }

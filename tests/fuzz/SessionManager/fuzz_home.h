// The home of the fuzz targets that run the services: a core over the
// session fakes in a temporary folder, made once per process and removed at
// exit; the user folder is "<root>/home/user/".
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "SessionManager/AppCore.h"
#include "SessionManager/DataService_FW/RegisterFWServices.h"
#include "SessionManager/DataService_Util/CfgService.h"
#include "SessionManager/fakes.h"

class CFuzzHome : public kivtest::FakeAppInfo {
public:
    CFuzzHome()
        : FakeAppInfo(Root()),
          user(Root() + "/home/user/"),
          core(std::make_unique<CAppCore>(&kivtest::CreateFakeSessionManager, &Register)) {
        std::filesystem::create_directories(user);
        core->Init(this);
    }
    ~CFuzzHome() override {
        core->Exit();
        core.reset();
        std::error_code ec;
        std::filesystem::remove_all(Root(), ec);
    }
    const char* GetUserPath() override { return user.c_str(); }

    const std::string user;
    std::unique_ptr<CAppCore> core;

private:
    static std::string Root() {
        return (std::filesystem::temp_directory_path() / ("kiv-fuzz-" + std::to_string(getpid()))).string();
    }
    static void Register(kiv::mobile::IAppCore* pCore) {
        pCore->GetDataModel()->RegisterService(CCfgService::ClassInfo());
        RegisterFWServices(pCore);
    }
};

#include "app/app.hpp"

#include "screens/record_control.hpp"
#include "screens/setting_control.hpp"
#include "screens/start_control.hpp"
#include "screens/training_control.hpp"
#include "services/ad_control.hpp"

namespace dravelle {

App::App(Platform platform, const std::filesystem::path& data_directory)
    : platform_(platform),
      storage_(data_directory, platform_.clock),
      runtime_(
          platform_, [this](Runtime&, Room room) { return make_room_controller(room); },
          [this](Runtime&) { on_launch(); }),
      context_{runtime_, platform_, globals_, storage_} {}

App::App(Platform platform, const std::filesystem::path& data_directory, FileSystem& files)
    : platform_(platform),
      storage_(data_directory, platform_.clock, files),
      runtime_(
          platform_, [this](Runtime&, Room room) { return make_room_controller(room); },
          [this](Runtime&) { on_launch(); }),
      context_{runtime_, platform_, globals_, storage_} {}

// The controllers' end handlers may still use the context, which goes before the runtime.
App::~App() {
  runtime_.shutdown();
}

std::unique_ptr<Controller> App::make_room_controller(Room room) {
  switch (room) {
    case Room::Start:
      return std::make_unique<StartControl>(context_);
    case Room::Training:
      return std::make_unique<TrainingControl>(context_);
    case Room::Record:
      return std::make_unique<RecordControl>(context_);
    case Room::Setting:
      return std::make_unique<SettingControl>(context_);
  }
  return nullptr;
}

// The advertising controller lives beside the screens for the whole run; a restart makes a new one.
void App::on_launch() {
  spawn<AdControl>(context_);
}

}  // namespace dravelle

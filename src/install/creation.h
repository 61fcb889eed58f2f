#pragma once
// Creating the empire's records: its corporation, its traders with their ships, its home
// planets and the defences of its territory.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "empire/roster.h"
#include "install/install_context.h"

namespace host {
struct PlanetRecord;
struct ShipRecord;
struct UserRecord;
}  // namespace host

namespace install {

// The construction days a new home planet starts with: those of its type and citadel level
// while the level is 1 to 6; 0 for level 0 (no construction in progress) and for 7.
std::int16_t InitialCitadelDays(int planetType, int citadelLevel);

// Fill records as the installer creates them (in memory; the callers write them).
void FillEmpireTrader(host::UserRecord& user, int row, std::int32_t corp, std::int32_t home,
                      std::int32_t ship, const host::GameConfigRecord& config,
                      platform::Random& random);
void FillEmpireShip(host::ShipRecord& ship, int row, std::int32_t number, std::int32_t corp,
                    std::int32_t home, const foundation::ModuleSettings& settings,
                    std::string_view registered);

std::int32_t CreateCorporation(InstallContext& in);
void CreateTraders(InstallContext& in, std::int32_t corp, std::int32_t home);
// Fills the first free planet record (read first, in `planet`) and returns its number; the
// caller writes it.
std::int32_t CreateHomePlanet(InstallContext& in, std::string_view name, std::int32_t corp,
                              std::int32_t home, host::PlanetRecord& planet);
void SetUpDefences(InstallContext& in, std::int32_t corp, std::int32_t home);

}  // namespace install

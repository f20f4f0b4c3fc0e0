#pragma once
// The add-on cars found under "Autos\": the car number is the 1-based index.

#include <cstdint>
#include <string>
#include <vector>

#include "util/checked_array.h"

namespace tarvik {

struct CarFingerprint {
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
  bool operator==(const CarFingerprint&) const = default;
};

struct TAddonCar {
  std::string FolderName;  // exactly as the directory listing gave it; the key in TarvikMan.ini
  bool Selected = false;   // ticked, to be registered
  // Why the car's EditCar.car can't be read (its file, the offset and the cause), empty
  // for a sound car. A damaged car is listed but never registered, and a tick of it stays
  // a name in TarvikMan.ini, so that a mended car comes back ticked.
  std::string Damage;
  bool Damaged() const { return !Damage.empty(); }
  // The car file as read: its size and a hash of its bytes, to find duplicates.
  CarFingerprint Fingerprint;
};

constexpr std::int32_t kAddonCarCapacity = 1024;

struct CarList {
  CarList() { AddonCars.SetLength(kAddonCarCapacity + 1); }
  CheckedArray<TAddonCar> AddonCars;  // entries 1..AddonCarCount are in use
  std::int32_t AddonCarCount = 0;
  // The car folders past the list's capacity, in listing order: found, but not listed.
  std::vector<std::string> LeftOut;
};

// "1030 car folders hold an EditCar.car, and the list holds 1024: the 6 after the 1024th
// are left out ("Zeta", "Zora", ... and 1 more)": at most `named` of them by name.
std::string LeftOutCarsText(const CarList& cars, std::size_t named = 5);

}  // namespace tarvik

#pragma once
// A front end, a car list and the cars' descriptions, all in memory, for registration
// tests. Car i of the list is demo car i, so its values are demo::CarInt(i, ...) etc.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "catalogue/car_list.h"
#include "catalogue/car_reader.h"
#include "catalogue/description_store.h"
#include "dataset/writer.h"
#include "demo/demo_game.h"

namespace tarvik::testing {

struct TestGame {
  DataSet ds = demo::MakeFrontEnd();
  CarList cars;
  DescriptionStore store;

  // Appends the next car of the list, described by description (read the way the tool
  // reads EditCar.car).
  void AddCar(const DataSet& description) {
    const std::int32_t car = cars.AddonCarCount + 1;
    cars.AddonCars[car].FolderName = demo::DemoCarName(car);
    cars.AddonCarCount = car;
    if (car <= kStoreCars) ParseCarDescription(SerializeDS(description), car, store, cars.AddonCars[car].FolderName);
  }
  void AddCars(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) AddCar(demo::MakeCarDescription(cars.AddonCarCount + 1));
  }

  void Tick(std::initializer_list<std::int32_t> numbers) {
    for (std::int32_t car : numbers) cars.AddonCars[car].Selected = true;
  }
  void TickAll() {
    for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) cars.AddonCars[car].Selected = true;
  }

  const TDSValue& At(std::int32_t t, std::int32_t r, std::int32_t v) const { return ds.DSValues[t][r][v]; }
  std::int32_t Count(std::int32_t t, std::int32_t r) const { return ds.DSRows[t][r].ValueCount; }
};

}  // namespace tarvik::testing

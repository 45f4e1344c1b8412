#pragma once
// Internal calls of TavroEngine.Gyroscope, LocationService and Compass and
// the sensor members of TavroEngine.Input.
void RegisterSensorBindings();

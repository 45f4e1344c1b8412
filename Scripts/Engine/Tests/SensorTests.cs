using System;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    [TestGroup("Sensors")]
    public class SensorTests
    {
        const string kGyroDevice = "{\"motion\": {\"gyroscope\": true, \"samples\": [" +
            "{\"time\": 0, \"rotationRate\": [1, 2, 3], \"rotationRateUnbiased\": [0.5, 0.25, 0.125]," +
            " \"gravity\": [0, -1, 0], \"userAcceleration\": [0.1, 0.2, 0.3], \"attitude\": [0, 0, 0, 1]}," +
            "{\"time\": 2, \"rotationRate\": [4, 5, 6], \"gravity\": [1, 0, 0], \"attitude\": [0, 0, 1, 0]}]}}";

        static void AssertVector(float x, float y, float z, Vector3 v, string what)
        {
            Assert.AreNear(x, v.x, 1e-5, what + " x");
            Assert.AreNear(y, v.y, 1e-5, what + " y");
            Assert.AreNear(z, v.z, 1e-5, what + " z");
        }

        static void AssertQuaternion(float x, float y, float z, float w, Quaternion q)
        {
            Assert.AreBitEqual(x, q.x);
            Assert.AreBitEqual(y, q.y);
            Assert.AreBitEqual(z, q.z);
            Assert.AreBitEqual(w, q.w);
        }

        static void Reset(string settings)
        {
            Assert.IsTrue(DeviceKitHost.Configure(settings));
            DeviceKitHost.SetScreenOrientation(1);
            Input.compensateSensors = true;
        }

        [Test]
        public void WithoutAMotionKitTheGyroscopeStaysOff()
        {
            Reset("{}");
            Assert.IsFalse(SystemInfo.supportsGyroscope);
            Input.gyroscope.enabled = true;
            Assert.IsFalse(Input.gyroscope.enabled);
            Assert.IsFalse(Input.isGyroAvailable);
            Assert.AreEqual(0f, Input.gyroscope.updateInterval);
            Assert.IsTrue(object.ReferenceEquals(Input.gyroscope, Input.gyroscope));
            Assert.IsTrue(object.ReferenceEquals(Input.compass, Input.compass));
            Assert.IsTrue(object.ReferenceEquals(Input.locationService, Input.locationService));
        }

        [Test]
        public void TheIdentityAttitudeIsCompensatedFromTheFirstFrame()
        {
            Reset("{}");
            DeviceKitHost.SetScreenOrientation(3);
            AssertQuaternion(0f, 0f, 0f, 1f, Input.gyroscope.attitude);
            DeviceKitHost.Frame(1.0);
            AssertQuaternion(0f, 0f, 0.70710677f, -0.70710677f, Input.gyroscope.attitude);
            AssertVector(0f, 0f, 0f, Input.gyroscope.gravity, "gravity");
            DeviceKitHost.SetScreenOrientation(1);
        }

        [Test]
        public void SamplesFollowTheScriptAndTheScreen()
        {
            Reset(kGyroDevice);
            Assert.IsTrue(SystemInfo.supportsGyroscope);
            // Only enabling makes the motion manager.
            Assert.IsFalse(Input.isGyroAvailable);
            DeviceKitHost.Frame(10.0);
            Input.gyroscope.enabled = true;
            Assert.IsTrue(Input.isGyroAvailable);
            Assert.IsTrue(Input.gyroscope.enabled);
            DeviceKitHost.Frame(10.5);
            Gyroscope gyro = Input.gyroscope;
            AssertVector(1f, 2f, 3f, gyro.rotationRate, "raw rate");
            AssertVector(0.5f, 0.25f, 0.125f, gyro.rotationRateUnbiased, "unbiased rate");
            AssertVector(0f, -1f, 0f, gyro.gravity, "gravity");
            AssertVector(0.1f, 0.2f, 0.3f, gyro.userAcceleration, "user acceleration");
            AssertQuaternion(0f, 0f, 0f, 1f, gyro.attitude);

            // Landscape (3): x := -y, y := x; the attitude turns a quarter.
            DeviceKitHost.SetScreenOrientation(3);
            DeviceKitHost.Frame(12.5);
            AssertVector(0f, 1f, 0f, gyro.gravity, "gravity in landscape");
            AssertVector(-5f, 4f, 6f, gyro.rotationRateUnbiased, "rate in landscape");
            Quaternion turned = gyro.attitude;
            AssertQuaternion(0f, 0f, -0.70710677f, -0.70710677f, turned);
            Input.compensateSensors = false;
            DeviceKitHost.Frame(12.6);
            AssertVector(1f, 0f, 0f, gyro.gravity, "gravity uncompensated");
            DeviceKitHost.SetScreenOrientation(1);
            Input.compensateSensors = true;

            // A new manager after a stop, with the script from its start.
            gyro.enabled = false;
            Assert.IsFalse(Input.isGyroAvailable);
            DeviceKitHost.Frame(13.0);
            AssertVector(0f, 0f, 0f, gyro.gravity, "stopped");
            gyro.enabled = true;
            DeviceKitHost.Frame(13.5);
            AssertVector(0f, -1f, 0f, gyro.gravity, "restarted");
            gyro.enabled = false;
        }

        [Test]
        public void TheUpdateIntervalIsClampedAndKeptWhileStopped()
        {
            Reset(kGyroDevice);
            Gyroscope gyro = Input.gyroscope;
            gyro.updateInterval = 0.001f;
            Assert.AreEqual(0f, gyro.updateInterval);
            gyro.enabled = true;
            Assert.AreBitEqual(1f / 60f, gyro.updateInterval);
            gyro.updateInterval = 5f;
            Assert.AreEqual(1f, gyro.updateInterval);
            gyro.updateInterval = 0.25f;
            // Not a number keeps the interval in force.
            gyro.updateInterval = float.NaN;
            Assert.AreEqual(0.25f, gyro.updateInterval);
            gyro.enabled = false;
            Assert.AreEqual(0f, gyro.updateInterval);
            gyro.enabled = true;
            Assert.AreEqual(0.25f, gyro.updateInterval);
            gyro.enabled = false;
        }

        const string kLocationDevice = "{\"location\": {\"enabled\": true, \"heading\": true, \"fixes\": [" +
            "{\"time\": 1, \"latitude\": 31.2304, \"longitude\": 121.4737, \"altitude\": 4," +
            " \"horizontalAccuracy\": 65, \"verticalAccuracy\": 10, \"timestamp\": 1500000000}]," +
            " \"headings\": [{\"time\": 1, \"magneticHeading\": 10, \"trueHeading\": -1," +
            " \"x\": 1, \"y\": 2, \"z\": 3, \"timestamp\": 1500000000.25}]}}";

        [Test]
        public void TheLocationServiceRunsFromItsFirstFix()
        {
            Reset(kLocationDevice);
            LocationService location = Input.locationService;
            if (location.status == LocationServiceStatus.Running)
                location.Stop();
            Assert.IsTrue(location.isEnabledByUser);
            DeviceKitHost.Frame(100.0);
            location.Start();
            Assert.AreEqual(LocationServiceStatus.Initializing, location.status);
            // A stop while initializing does nothing: the fix still comes.
            location.Stop();
            DeviceKitHost.Frame(100.5);
            Assert.AreEqual(LocationServiceStatus.Initializing, location.status);
            Assert.AreEqual(0f, location.lastData.latitude);
            DeviceKitHost.Frame(101.5);
            Assert.AreEqual(LocationServiceStatus.Running, location.status);
            LocationInfo fix = location.lastData;
            Assert.AreNear(31.2304, fix.latitude, 1e-5);
            Assert.AreNear(121.4737, fix.longitude, 1e-4);
            Assert.AreEqual(4f, fix.altitude);
            Assert.AreEqual(65f, fix.horizontalAccuracy);
            Assert.AreEqual(10f, fix.verticalAccuracy);
            // The timestamp keeps single precision.
            Assert.AreEqual((double)(float)1500000000.0, fix.timestamp);
            location.Stop();
            Assert.AreEqual(LocationServiceStatus.Stopped, location.status);
        }

        [Test]
        public void TheOlderSettingsClassDrivesTheSameLocationService()
        {
            Reset(kLocationDevice);
            LocationService location = Input.locationService;
            if (location.status == LocationServiceStatus.Running)
                location.Stop();
            Assert.IsTrue(iPhoneSettings.locationServiceEnabledByUser);
            Assert.AreEqual(LocationServiceStatus.Stopped, iPhoneSettings.locationServiceStatus);
            DeviceKitHost.Frame(400.0);
            iPhoneSettings.StartLocationServiceUpdates();
            Assert.AreEqual(LocationServiceStatus.Initializing, iPhoneSettings.locationServiceStatus);
            DeviceKitHost.Frame(401.5);
            Assert.AreEqual(LocationServiceStatus.Running, iPhoneSettings.locationServiceStatus);
            Assert.AreEqual(LocationServiceStatus.Running, location.status);
            Assert.AreNear(31.2304, location.lastData.latitude, 1e-5);
            iPhoneSettings.StopLocationServiceUpdates();
            Assert.AreEqual(LocationServiceStatus.Stopped, location.status);
            // The shorter forms start it too.
            DeviceKitHost.Frame(402.0);
            iPhoneSettings.StartLocationServiceUpdates(5f);
            Assert.AreEqual(LocationServiceStatus.Initializing, location.status);
            DeviceKitHost.Frame(403.5);
            Assert.AreEqual(LocationServiceStatus.Running, iPhoneSettings.locationServiceStatus);
            iPhoneSettings.StopLocationServiceUpdates();
            Reset("{\"location\": {\"enabled\": false}}");
            Assert.IsFalse(iPhoneSettings.locationServiceEnabledByUser);
        }

        [Test]
        public void TheCompassIsEnabledOnceHeadingsArrive()
        {
            Reset(kLocationDevice);
            Compass compass = Input.compass;
            DeviceKitHost.SetScreenOrientation(3);
            DeviceKitHost.Frame(200.0);
            compass.enabled = true;
            Assert.IsFalse(compass.enabled);
            compass.enabled = false;
            DeviceKitHost.Frame(201.0);
            Assert.IsTrue(compass.enabled);
            // Landscape (3) adds 90 degrees; an unknown true heading (-1)
            // reads 89.
            Assert.AreEqual(100f, compass.magneticHeading);
            Assert.AreEqual(89f, compass.trueHeading);
            AssertVector(-2f, 1f, 3f, compass.rawVector, "raw vector");
            Assert.AreEqual(1500000000.25, compass.timestamp);
            DeviceKitHost.SetScreenOrientation(2);
            DeviceKitHost.DeliverHeading(10, 350, 1, 2, 3, 0);
            Assert.AreEqual(190f, compass.magneticHeading);
            Assert.AreEqual(170f, compass.trueHeading);
            compass.enabled = false;
            Assert.IsFalse(compass.enabled);
            DeviceKitHost.SetScreenOrientation(1);
        }

        [Test]
        public void FailuresShowAsTheFailedStatus()
        {
            Reset("{\"location\": {\"enabled\": false, \"heading\": true}}");
            LocationService location = Input.locationService;
            Assert.IsFalse(location.isEnabledByUser);
            DeviceKitHost.Frame(300.0);
            location.Start();
            DeviceKitHost.Frame(300.1);
            Assert.AreEqual(LocationServiceStatus.Failed, location.status);
            Assert.IsFalse(Input.compass.enabled);
            // A start after a failure starts again.
            Reset(kLocationDevice);
            DeviceKitHost.Frame(301.0);
            location.Start();
            Assert.AreEqual(LocationServiceStatus.Initializing, location.status);
            DeviceKitHost.DeliverFailure();
            Assert.AreEqual(LocationServiceStatus.Failed, location.status);
            location.Start();
            DeviceKitHost.Frame(302.5);
            Assert.AreEqual(LocationServiceStatus.Running, location.status);
            location.Stop();
        }

        [Test]
        public void InstanceCallsOnNullRaise()
        {
            LocationService none = null;
            Assert.Throws<NullReferenceException>(() => none.Stop());
            Compass nothing = null;
            Assert.Throws<NullReferenceException>(() => nothing.enabled = true);
        }
    }
}

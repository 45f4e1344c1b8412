using System;
using System.Collections;
using TavroEngine;
using TavroTest;
using Assert = TavroTest.Assert;

namespace TavroEngineTests
{
    [TestGroup("Notifications")]
    public class NotificationTests
    {
        const string kDevice = "{\"notifications\": {\"local\": true, \"token\": \"0a0b0cff\"}}";
        static readonly DateTime kReference = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc);

        static void Reset(string settings)
        {
            Assert.IsTrue(DeviceKitHost.Configure(settings));
            DeviceKitHost.SetSystemVersionForCalendars("6.1");
            DeviceKitHost.HoldWallClock(1000.0);
        }

        static void AssertIndexOutOfBounds(Action action)
        {
            Assert.AreEqual("Index out of bounds.", Assert.Throws<TavroException>(action).Message);
        }

        [Test]
        public void WithoutThePlatformClassNotificationsAreEmpty()
        {
            Reset("{}");
            LocalNotification notification = new LocalNotification();
            notification.alertBody = "hello";
            notification.applicationIconBadgeNumber = 3;
            notification.hasAction = true;
            notification.userInfo = new Hashtable { { "a", 1 } };
            Assert.IsNull(notification.alertBody);
            Assert.AreEqual(0, notification.applicationIconBadgeNumber);
            Assert.IsFalse(notification.hasAction);
            Assert.IsNull(notification.userInfo);
            Assert.AreEqual(kReference, notification.fireDate);
            Assert.IsNull(LocalNotification.defaultSoundName);
            NotificationServices.ScheduleLocalNotification(notification);
            NotificationServices.PresentLocalNotificationNow(notification);
            Assert.AreEqual(0, NotificationServices.scheduledLocalNotifications.Length);
            Assert.AreEqual(0, NotificationServices.localNotificationCount);
        }

        [Test]
        public void PropertiesKeepWhatIsSet()
        {
            Reset(kDevice);
            LocalNotification n = new LocalNotification();
            Assert.IsTrue(n.hasAction);
            Assert.IsNull(n.alertBody);
            Assert.IsNull(n.timeZone);
            n.alertBody = "body";
            n.alertAction = "open";
            n.alertLaunchImage = "launch.png";
            n.soundName = "bell.caf";
            n.hasAction = false;
            n.applicationIconBadgeNumber = 7;
            n.timeZone = "Asia/Shanghai";
            n.repeatInterval = CalendarUnit.Day;
            Assert.AreEqual("body", n.alertBody);
            Assert.AreEqual("open", n.alertAction);
            Assert.AreEqual("launch.png", n.alertLaunchImage);
            Assert.AreEqual("bell.caf", n.soundName);
            Assert.IsFalse(n.hasAction);
            Assert.AreEqual(7, n.applicationIconBadgeNumber);
            Assert.AreEqual("Asia/Shanghai", n.timeZone);
            Assert.AreEqual(CalendarUnit.Day, n.repeatInterval);
            n.timeZone = null;
            n.alertBody = null;
            Assert.IsNull(n.timeZone);
            Assert.IsNull(n.alertBody);
            DateTime date = new DateTime(2013, 5, 6, 7, 8, 9, DateTimeKind.Utc);
            n.fireDate = date;
            Assert.AreEqual(date.Ticks, n.fireDate.Ticks);
            n.fireDate = kReference;
            Assert.AreEqual(kReference.Ticks, n.fireDate.Ticks);
            Assert.IsNotNull(LocalNotification.defaultSoundName);
        }

        [Test]
        public void UserInfoIsConvertedBothWays()
        {
            Reset(kDevice);
            LocalNotification n = new LocalNotification();
            Assert.AreEqual(0, n.userInfo.Count);
            n.userInfo = new Hashtable { { "level", 3 }, { "name", "east" }, { "skip", null } };
            IDictionary info = n.userInfo;
            Assert.AreEqual(2, info.Count);
            Assert.AreEqual(3, info["level"]);
            Assert.AreEqual("east", info["name"]);
            // A bad value raises and leaves the dictionary as it was.
            Assert.Throws<TavroException>(() => n.userInfo = new Hashtable { { "bad", new object() } });
            Assert.AreEqual(2, n.userInfo.Count);
            // No dictionary clears it.
            n.userInfo = null;
            Assert.AreEqual(0, n.userInfo.Count);
        }

        [Test]
        public void RepeatCalendarsFollowTheSystemVersion()
        {
            Reset(kDevice);
            LocalNotification n = new LocalNotification();
            Assert.AreEqual(CalendarIdentifier.GregorianCalendar, n.repeatCalendar);
            n.repeatCalendar = CalendarIdentifier.ChineseCalendar;
            Assert.AreEqual(CalendarIdentifier.ChineseCalendar, n.repeatCalendar);
            n.repeatCalendar = (CalendarIdentifier)11;
            Assert.AreEqual(CalendarIdentifier.ChineseCalendar, n.repeatCalendar);
            n.repeatCalendar = CalendarIdentifier.PersianCalendar;
            Assert.AreEqual(CalendarIdentifier.PersianCalendar, n.repeatCalendar);

            DeviceKitHost.SetSystemVersionForCalendars("3.2");
            LocalNotification old = new LocalNotification();
            old.repeatCalendar = CalendarIdentifier.PersianCalendar;
            Assert.AreEqual(CalendarIdentifier.GregorianCalendar, old.repeatCalendar);
        }

        [Test]
        public void ScheduledNotificationsFireWhenDue()
        {
            Reset(kDevice);
            LocalNotification once = new LocalNotification();
            once.alertBody = "once";
            once.fireDate = kReference.AddSeconds(1005);
            LocalNotification every = new LocalNotification();
            every.alertBody = "every minute";
            every.fireDate = kReference.AddSeconds(1010);
            every.repeatInterval = CalendarUnit.Minute;
            NotificationServices.ScheduleLocalNotification(once);
            NotificationServices.ScheduleLocalNotification(every);
            DeviceKitHost.Frame(1.0);
            Assert.AreEqual(0, NotificationServices.localNotificationCount);
            Assert.AreEqual(2, NotificationServices.scheduledLocalNotifications.Length);

            DeviceKitHost.HoldWallClock(1011.0);
            DeviceKitHost.Frame(2.0);
            LocalNotification[] received = NotificationServices.localNotifications;
            Assert.AreEqual(2, received.Length);
            Assert.AreEqual("once", received[0].alertBody);
            Assert.AreEqual("every minute", received[1].alertBody);
            LocalNotification[] left = NotificationServices.scheduledLocalNotifications;
            Assert.AreEqual(1, left.Length);
            Assert.AreEqual(kReference.AddSeconds(1070), left[0].fireDate);

            // Entries are copies: changing one changes neither the list nor
            // the schedule.
            received[0].alertBody = "changed";
            Assert.AreEqual("once", NotificationServices.GetLocalNotification(0).alertBody);

            NotificationServices.CancelLocalNotification(every);
            Assert.AreEqual(1, NotificationServices.scheduledLocalNotifications.Length);
            NotificationServices.CancelLocalNotification(left[0]);
            Assert.AreEqual(0, NotificationServices.scheduledLocalNotifications.Length);
            NotificationServices.ScheduleLocalNotification(once);
            NotificationServices.CancelAllLocalNotifications();
            Assert.AreEqual(0, NotificationServices.scheduledLocalNotifications.Length);

            NotificationServices.PresentLocalNotificationNow(once);
            Assert.AreEqual(3, NotificationServices.localNotificationCount);
            NotificationServices.ClearLocalNotifications();
            Assert.AreEqual(0, NotificationServices.localNotificationCount);
        }

        [Test]
        public void BadArgumentsRaise()
        {
            Reset(kDevice);
            AssertIndexOutOfBounds(() => NotificationServices.GetLocalNotification(-1));
            AssertIndexOutOfBounds(() => NotificationServices.GetLocalNotification(0));
            AssertIndexOutOfBounds(() => NotificationServices.GetRemoteNotification(0));
            NullReferenceException e =
                Assert.Throws<NullReferenceException>(() => NotificationServices.ScheduleLocalNotification(null));
            Assert.AreEqual("(null)", e.Message);
            Assert.Throws<NullReferenceException>(() => NotificationServices.CancelLocalNotification(null));
            Assert.Throws<NullReferenceException>(() => NotificationServices.PresentLocalNotificationNow(null));
        }

        [Test]
        public void RemotePayloadsBecomeRecords()
        {
            Reset(kDevice);
            object[][] cases = {
                // payload, alert, hasAction, badge, sound, user info entries
                new object[] { "{\"aps\": {\"alert\": \"Your turn\", \"badge\": 3}, \"table\": 7}",
                               "Your turn", true, 3, "", 1 },
                new object[] { "{\"aps\": {\"alert\": {\"body\": \"Body\", \"show-view\": false}, \"sound\": \"a.caf\"}}",
                               "Body", false, 0, "a.caf", 0 },
                new object[] { "{\"aps\": {}}", "", true, 0, "", 0 },
            };
            foreach (object[] c in cases)
            {
                NotificationServices.ClearRemoteNotifications();
                DeviceKitHost.DeliverRemoteNotification((string)c[0]);
                Assert.AreEqual(1, NotificationServices.remoteNotificationCount);
                RemoteNotification r = NotificationServices.GetRemoteNotification(0);
                Assert.AreEqual(c[1], r.alertBody, (string)c[0]);
                Assert.AreEqual(c[2], r.hasAction, (string)c[0]);
                Assert.AreEqual(c[3], r.applicationIconBadgeNumber, (string)c[0]);
                Assert.AreEqual(c[4], r.soundName, (string)c[0]);
                Assert.AreEqual(c[5], r.userInfo.Count, (string)c[0]);
            }
            DeviceKitHost.DeliverRemoteNotification("{\"aps\": {}, \"table\": 7}");
            Assert.AreEqual(7, NotificationServices.remoteNotifications[1].userInfo["table"]);
        }

        [Test]
        public void ALaunchNotificationIsInTheListsAndPushesFollowTheScript()
        {
            Reset("{\"notifications\": {\"local\": true," +
                  " \"launchRemote\": {\"aps\": {\"alert\": \"welcome\"}}," +
                  " \"launchLocal\": {\"alertBody\": \"reminder\", \"applicationIconBadgeNumber\": 2}," +
                  " \"remote\": [{\"time\": 1.5, \"payload\": {\"aps\": {\"alert\": \"later\"}}}]}}");
            DeviceKitHost.AddLaunchNotifications();
            Assert.AreEqual("welcome", NotificationServices.GetRemoteNotification(0).alertBody);
            Assert.AreEqual("reminder", NotificationServices.GetLocalNotification(0).alertBody);
            Assert.AreEqual(2, NotificationServices.GetLocalNotification(0).applicationIconBadgeNumber);
            DeviceKitHost.Frame(50.0);
            DeviceKitHost.Frame(51.0);
            Assert.AreEqual(1, NotificationServices.remoteNotificationCount);
            DeviceKitHost.Frame(51.5);
            Assert.AreEqual(2, NotificationServices.remoteNotificationCount);
            Assert.AreEqual("later", NotificationServices.GetRemoteNotification(1).alertBody);
        }

        [Test]
        public void RegistrationIsAnsweredByThePlatform()
        {
            Reset(kDevice);
            NotificationServices.RegisterForRemoteNotificationTypes(RemoteNotificationType.Alert |
                                                                    RemoteNotificationType.Badge);
            Assert.IsNull(NotificationServices.deviceToken);
            Assert.IsNull(NotificationServices.registrationError);
            DeviceKitHost.Frame(1.0);
            Assert.AreSequenceEqual(new byte[] { 0x0a, 0x0b, 0x0c, 0xff }, NotificationServices.deviceToken);
            Assert.AreEqual(RemoteNotificationType.Alert | RemoteNotificationType.Badge,
                            NotificationServices.enabledRemoteNotificationTypes);
            NotificationServices.UnregisterForRemoteNotifications();
            Assert.IsNull(NotificationServices.deviceToken);
            Assert.AreEqual(RemoteNotificationType.None, NotificationServices.enabledRemoteNotificationTypes);

            Reset("{\"notifications\": {\"registrationError\": \"no entitlement\"}}");
            NotificationServices.RegisterForRemoteNotificationTypes(RemoteNotificationType.Sound);
            DeviceKitHost.Frame(2.0);
            Assert.IsNull(NotificationServices.deviceToken);
            Assert.AreEqual("no entitlement", NotificationServices.registrationError);
            NotificationServices.RegisterForRemoteNotificationTypes(RemoteNotificationType.Sound);
            Assert.IsNull(NotificationServices.registrationError);
        }

        static void MakeGarbage()
        {
            for (int i = 0; i < 20; i++)
            {
                LocalNotification n = new LocalNotification();
                n.alertBody = "garbage";
            }
        }

        [Test]
        public void FinalizersLeaveTheFreeToTheMainThread()
        {
            Reset(kDevice);
            DeviceKitHost.Frame(1.0);
            MakeGarbage();
            GC.Collect();
            GC.WaitForPendingFinalizers();
            Assert.IsTrue(DeviceKitHost.PendingNativeReleaseCount() > 0);
            DeviceKitHost.Frame(2.0);
            Assert.AreEqual(0, DeviceKitHost.PendingNativeReleaseCount());
        }
    }
}

using System.Runtime.InteropServices;
using TavroEngine.SocialPlatforms.Impl;

namespace TavroEngine.SocialPlatforms.GameCenter
{
    /// A player as the native side fills it; the field order is its layout.
    [StructLayout(LayoutKind.Sequential)]
    public struct GcUserProfileData
    {
        public string m_UserName;
        public string m_UserID;
        public int m_IsFriend;
        public Texture2D m_Image;

        public UserProfile ToUserProfile()
        {
            return new UserProfile(m_UserName, m_UserID, m_IsFriend == 1, UserState.Offline, m_Image);
        }

        public void AddToArray(ref UserProfile[] array, int number)
        {
            if (array != null && number >= 0 && number < array.Length)
                array[number] = ToUserProfile();
            else
                Debug.Log("Failed to add user profile: index " + number + " is outside the profile list.");
        }
    }
}

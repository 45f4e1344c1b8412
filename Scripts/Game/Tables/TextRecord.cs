using System;
using System.Reflection;
using TavroEngine;

/// The game's interface texts: fields 1 to 159 are the numbered texts the
/// screens show (text field N is textN); fields 95 to 99 hold comma-separated
/// lists. The named texts after them are the hub's own.
public sealed class TextRecord
{
    public string text1 = "请求失败，请稍后再试。";
    public string text2 = "";
    public string text3 = "";
    public string text4 = "";
    public string text5 = "";
    public string text6 = "";
    public string text7 = "";
    public string text8 = "";
    public string text9 = "";
    public string text10 = "";
    public string text11 = "确定要退出游戏吗？";
    public string text12 = "您的账号已在别处登录，游戏即将关闭。";
    public string text13 = "";
    public string text14 = "确定要退出游戏吗？";
    public string text15 = "";
    public string text16 = "";
    public string text17 = "";
    public string text18 = "";
    public string text19 = "";
    public string text20 = "";
    public string text21 = "";
    public string text22 = "";
    public string text23 = "";
    public string text24 = "";
    public string text25 = "";
    public string text26 = "";
    public string text27 = "";
    public string text28 = "";
    public string text29 = "";
    public string text30 = "";
    public string text31 = "";
    public string text32 = "";
    public string text33 = "";
    public string text34 = "";
    public string text35 = "";
    public string text36 = "今日已领取";
    public string text37 = "";
    public string text38 = "";
    public string text39 = "";
    public string text40 = "";
    public string text41 = "";
    public string text42 = "";
    public string text43 = "余额不足，无法购买";
    public string text44 = "余额不足，无法兑换";
    public string text45 = "正在处理上一笔购买，请稍候";
    public string text46 = "正在处理上一笔兑换，请稍候";
    public string text47 = "";
    public string text48 = "";
    public string text49 = "人以上";
    public string text50 = "";
    public string text51 = "";
    public string text52 = "";
    public string text53 = "";
    public string text54 = "人报名";
    public string text55 = "满员人数";
    public string text56 = "已报名";
    public string text57 = "立即报名";
    public string text58 = "距开赛";
    public string text59 = "报名成功，请等待比赛开始。";
    public string text60 = "报名中，点击查看详情";
    public string text61 = "已报名{0}人";
    public string text62 = "即将开赛";
    public string text63 = "{0}分钟后开赛";
    public string text64 = "祝您好运";
    public string text65 = "当前积分{0}";
    public string text66 = "当前排名{0}/{1}";
    public string text67 = "即将结束";
    public string text68 = "{0}分钟后结束";
    public string text69 = "报名费不足";
    public string text70 = "您正在其他牌局中";
    public string text71 = "已结束，请查看结果";
    public string text72 = "不满足房间条件";
    public string text73 = "";
    public string text74 = "";
    public string text75 = "（进行中）";
    public string text76 = "报名资格已失效";
    public string text77 = "报名失败，请稍后再试。";
    public string text78 = "";
    public string text79 = "";
    public string text80 = "";
    public string text81 = "";
    public string text82 = "";
    public string text83 = "";
    public string text84 = "";
    public string text85 = "小时";
    public string text86 = "分钟";
    public string text87 = "秒";
    public string text88 = "您领取了{amount}金币的救济金。";
    public string text89 = "今天的救济金已经领完了。";
    public string text90 = "您的金币还够，暂时不能领取救济金。";
    public string text91 = "";
    public string text92 = "";
    public string text93 = "";
    public string text94 = "";
    public string text95 = "金币,元宝,奖券,钻石,星星,奖杯,经验,勋章";
    public string text96 = "新手,学徒,玩家,高手,大师,宗师";
    public string text97 = "个,十,百,千,万,十万,百万,千万,亿";
    public string text98 = "今天也要开心哦！,好运马上就来！,休息一下再战吧！,";
    public string text99 = "一,二,三,四";
    public string text100 = "请正确填写电子邮箱";
    public string text101 = "请正确填写账号";
    public string text102 = "请填写收货信息";
    public string text103 = "{unit}不足";
    public string text104 = "请填写收货人姓名";
    public string text105 = "请正确填写电子邮箱";
    public string text106 = "请填写详细收货地址（至少8个字）";
    public string text107 = "请正确填写邮政编码";
    public string text108 = "兑换失败，请稍后再试";
    public string text109 = "兑换成功";
    public string text110 = "免费";
    public string text111 = "该物品已兑完";
    public string text112 = "验证码错误";
    public string text113 = "两次输入不一致";
    public string text114 = "数值超出范围";
    public string text115 = "号码超出范围";
    public string text116 = "请稍后再获取验证码";
    public string text117 = "请输入数字";
    public string text118 = "";
    public string text119 = "";
    public string text120 = "";
    public string text121 = "";
    public string text122 = "";
    public string text123 = "";
    public string text124 = "";
    public string text125 = "";
    public string text126 = "";
    public string text127 = "";
    public string text128 = "";
    public string text129 = "";
    public string text130 = "";
    public string text131 = "";
    public string text132 = "";
    public string text133 = "";
    public string text134 = "";
    public string text135 = "";
    public string text136 = "";
    public string text137 = "";
    public string text138 = "";
    public string text139 = "";
    public string text140 = "";
    public string text141 = "";
    public string text142 = "";
    public string text143 = "";
    public string text144 = "";
    public string text145 = "";
    public string text146 = "";
    public string text147 = "";
    public string text148 = "确定要退出游戏吗？";
    public string text149 = "元";
    public string text150 = "级";
    public string text151 = "赠送";
    public string text152 = "可购买";
    public string text153 = "";
    public string text154 = "热卖";
    public string text155 = "推荐";
    public string text156 = "超值";
    public string text157 = "限时";
    public string text158 = "新品";
    public string text159 = "";

    public string todayText = "今天 ";
    public string tomorrowText = "明天 ";
    public string hourUnit = "小时";
    public string minuteUnit = "分钟";
    public string secondUnit = "秒";
    /// Placed after a room's required level.
    public string requiredLevelText1 = "级";
    public string requiredLevelText2 = "以上。";
    /// The name of amount kind 0 in a room's amount text.
    public string amountKindName = "积分";
    public string firstPlaceText = "第一名";
    public string secondPlaceText = "第二名";
    public string thirdPlaceText = "第三名";
    /// Between the number of paid places and the label end of the 4th-on label.
    public string fromFourthMiddleText = "名";
    /// The escape key's question.
    public string quitQuestion = "确定要退出游戏吗？";
    /// Answer 3/5 with reason 3.
    public string resultsNotice = "您的成绩已更新。";
    /// The third refused send without a connection, on Android and elsewhere.
    public string connectionChoiceText = "与服务器的连接已断开，是否退出游戏？";
    public string connectionNoticeText = "与服务器的连接已断开，游戏即将关闭。";
    /// The sign-in screen's checks, progress and results.
    public string signInEmptyAccount = "请输入账号。";
    public string signInEmptyPassword = "请输入密码。";
    public string signInBadAccount = "账号格式不正确。";
    public string signInBadPassword = "密码长度应为6到30个字符。";
    public string signInProgress = "正在登录……";
    public string signInFailed = "账号或密码错误，登录失败。";
    public string signInElsewhere = "您的账号已在别处登录。";
    public string signInForceQuestion = "您的账号已在别处登录，是否继续登录？";
    /// A login that failed once connected: the connection ended, no answer
    /// came in time, or the request could not be built.
    public string signInConnectionEnded = "与服务器的连接已断开，请重新登录。";
    public string signInNoAnswer = "服务器没有响应，请稍后重新登录。";
    public string signInNotSent = "账号或密码过长，无法登录。";
    /// The login server's answer carries a code the client does not know.
    public string signInUnknownAnswer = "服务器返回了无法识别的结果，登录失败，请重新登录。";
    /// The login server kept asking to try again: the retries are used up.
    public string signInServerBusy = "服务器繁忙，请稍后重新登录。";
    /// The game server did not answer the room entry in time.
    public string roomEntryNoAnswer = "服务器没有响应，进入房间失败，请稍后再试。";
    /// The game server refused the login.
    public string signInGameRefused = "游戏服务器拒绝了登录，请重新登录。";
    /// The table level could not be loaded: the seat is left, the player stays in the hall.
    public string tableLevelFailed = "牌桌数据已损坏，无法进入牌桌，已为您返回大厅。";
}

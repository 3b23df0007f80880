"""Every text the game looks up by key, in English and Chinese.

Texts are printf formats where the caller fills a value: "%d" for an integer, "%s" for a name,
"%%" for a literal percent sign. A text that is shown as it stands holds no "%" at all.

STRINGS goes to strings.json (menus and notices), TIPS to tipsStrings.json (battle texts).
Keys starting with "ui_" are our own additions for screen labels.
"""

# key: (english, chinese)
STRINGS = {
    # Task descriptions, filled with the task's target.
    # A key with "_one" is the same text for a count of one (getCountedString).
    "text_task_1": ("Get %d kills in total", "累计击败%d名敌人"),
    "text_task_1_one": ("Get %d kill in total", "累计击败%d名敌人"),
    "text_task_2": ("Win %d matches", "获得%d次第一名"),
    "text_task_2_one": ("Win %d match", "获得%d次第一名"),
    "text_task_3": ("Finish %d times in the top 5", "进入前五名%d次"),
    "text_task_3_one": ("Finish once in the top 5", "进入前五名一次"),
    "text_task_4": ("Get %d kills in one match", "单局击败%d名敌人"),
    "text_task_4_one": ("Get %d kill in one match", "单局击败%d名敌人"),
    "text_task_5": ("Open %d chests", "开启%d个宝箱"),
    "text_task_5_one": ("Open %d chest", "开启%d个宝箱"),
    "text_task": ("Tasks", "任务"),
    "text_weiwancheng": ("Unfinished", "未完成"),
    "text_lingqu": ("Claim", "领取"),
    "text_yilingqu": ("Claimed", "已领取"),
    # Rewards and notices.
    "zuanshihuode": ("Got %d gems!", "获得%d钻石！"),
    "zuanshihuode_one": ("Got %d gem!", "获得%d钻石！"),
    "jinbihuode": ("Got %d coins!", "获得%d金币！"),
    "jinbihuode_one": ("Got %d coin!", "获得%d金币！"),
    "suipianhuode": ("Got %d skin pieces!", "获得%d个皮肤碎片！"),
    "suipianhuode_one": ("Got %d skin piece!", "获得%d个皮肤碎片！"),
    "huodechenggong": ("Reward received!", "获得成功！"),
    "lingquchenggong": ("Claimed!", "领取成功！"),
    "jinbibuzu": ("Not enough coins", "金币不足"),
    "zuanshibuzu": ("Not enough gems", "钻石不足"),
    "suipianbuzu": ("Not enough skin pieces", "皮肤碎片不足"),
    "yijingyongyou": ("You already own all of these skins", "已经拥有全部皮肤"),
    "weikaifang": ("Coming soon!", "暂未开放，敬请期待！"),
    # Chests.
    "baoxiang_1": ("Free Chest", "免费宝箱"),
    "baoxiang_2": ("Silver Chest", "白银宝箱"),
    "baoxiang_3": ("Golden Chest", "黄金宝箱"),
    "kaibaoxiangtishi": ("Open it for a surprise!", "打开有惊喜！"),
    "kaibaoxiangmianfei": ("Open free", "免费开启"),
    "kaibaoxianggoumai": ("Buy & open", "购买开启"),
    "text_get": ("Take", "收下"),
    # Lobby and pre-match choice.
    "text_start": ("Start", "开始游戏"),
    "text_haopin": ("Rate us", "给个好评"),
    # Career record labels and titles.
    "text_des_1": ("Matches", "总场次"),
    "text_des_2": ("Wins", "第一名"),
    "text_des_3": ("Top 5", "前五名"),
    "text_des_4": ("Win rate", "胜率"),
    "text_des_5": ("K/D", "击杀/死亡"),
    "text_des_6": ("Avg. rank", "平均排名"),
    "text_des_7": ("Most kills", "最多击杀"),
    "text_des_8": ("Avg. survival", "平均存活"),
    "text_title_1": ("Career", "生涯数据"),
    "text_title_2": ("Solo", "单人模式"),
    "ui_watch_last": ("Watch last match", "观看上一场比赛"),
    # Our own screen labels.
    "ui_loading": ("Loading...", "加载中..."),
    "ui_back": ("Back", "返回"),
    "ui_close": ("Close", "关闭"),
    "ui_exit": ("Exit", "退出"),
    # Told once in the lobby when the profile cannot be saved (or, later, when a write fails).
    "ui_unsaved_readonly": ("Progress cannot be saved this run: the profile folder is read-only",
                            "本次游戏进度无法保存：存档文件夹为只读"),
    "ui_unsaved_diskfull": ("Progress cannot be saved this run: the disk is full",
                            "本次游戏进度无法保存：磁盘已满"),
    "ui_unsaved_nohome": ("Progress cannot be saved this run: there is no home folder",
                          "本次游戏进度无法保存：找不到用户主文件夹"),
    "ui_unsaved_failed": ("Progress cannot be saved this run: the profile file cannot be written",
                          "本次游戏进度无法保存：存档文件无法写入"),
    "ui_unsaved_full_retry": ("The disk is full: progress is kept and saved once there is room",
                              "磁盘已满：进度已保留，空间足够时自动保存"),
    "ui_unsaved_retry": ("Progress cannot be written now: it is kept and saved as soon as it can be",
                         "进度暂时无法写入：已保留，可写入时自动保存"),
    "ui_solo": ("Solo", "单人模式"),
    "ui_team": ("Team", "组队模式"),
    "ui_skins": ("Skins", "皮肤"),
    "ui_weapons": ("Weapons", "武器"),
    "ui_chests": ("Chests", "宝箱"),
    "ui_record": ("Record", "战绩"),
    "ui_new_name": ("New name", "换个名字"),
    "ui_buy": ("Buy", "购买"),
    "ui_use": ("Use", "使用"),
    "ui_in_use": ("In use", "使用中"),
    "ui_try_free": ("Try free", "免费试用"),
    "ui_waiting": ("Waiting for players", "等待玩家加入"),
    "ui_victory": ("Victory!", "胜利！"),
    "ui_defeat": ("Knocked out", "惜败"),
    "ui_rank": ("Rank", "排名"),
    "ui_kills": ("Kills", "击杀"),
    "ui_reward": ("Reward", "奖励"),
    "ui_weapon_clip": ("Clip", "弹夹"),
    "ui_weapon_range": ("Range", "射程"),
    "ui_weapon_rate": ("Between shots", "射击间隔"),
    "ui_weapon_damage": ("Damage", "伤害"),
    # Difficulty levels and the one-time suggestion to move on from Recruit.
    "ui_difficulty": ("Difficulty", "难度"),
    "ui_difficulty_recruit": ("Recruit", "新兵"),
    "ui_difficulty_standard": ("Standard", "标准"),
    "ui_difficulty_veteran": ("Veteran", "老兵"),
    "ui_difficulty_suggest": ("Getting the hang of it? Try Standard: the bots fight as designed",
                              "已经上手了？试试标准难度：敌人火力全开"),
    # The settings screen.
    "ui_settings": ("Settings", "设置"),
    "ui_set_sound": ("Sound", "声音"),
    "ui_set_game": ("Game", "游戏"),
    "ui_set_controls": ("Controls", "操作"),
    "ui_set_display": ("Display", "显示"),
    "ui_set_access": ("Accessibility", "辅助功能"),
    "ui_set_music": ("Music volume", "音乐音量"),
    "ui_set_effects": ("Effects volume", "音效音量"),
    "ui_set_music_hint": ("In a match, %s (or the sound button) switches all sound on and off",
                          "对局中按 %s 键（或声音按钮）可开关全部声音"),
    "ui_set_language": ("Language", "语言"),
    "ui_set_lang_device": ("As the system", "跟随系统"),
    "ui_set_lang_en": ("English", "English"),
    "ui_set_lang_zh": ("中文", "中文"),
    "ui_set_keyboard": ("Keyboard", "键盘"),
    "ui_set_pad": ("Controller", "手柄"),
    "ui_set_fire_mode": ("Fire button", "开火方式"),
    "ui_set_fire_hold": ("Hold", "按住"),
    "ui_set_fire_toggle": ("Toggle", "切换"),
    "ui_set_reset": ("Reset keys", "恢复默认按键"),
    "ui_set_press_key": ("Press the new key for: %s (Esc keeps the old one)",
                         "请按下新的按键：%s（Esc 保留原按键）"),
    "ui_set_press_pad": ("Press the new controller button for: %s (Esc keeps the old one)",
                         "请按下新的手柄按键：%s（Esc 保留原按键）"),
    "ui_set_taken": ("That key is already used for: %s", "该按键已用于：%s"),
    "ui_set_reserved": ("That key is kept by the game", "该按键为游戏保留"),
    "ui_set_unusable": ("That key cannot be bound", "该按键无法绑定"),
    "ui_set_bound": ("Saved", "已保存"),
    "ui_set_stick": ("On a controller the left stick steers", "手柄用左摇杆移动"),
    "ui_set_keys_reset": ("Keys reset to their defaults", "按键已恢复默认"),
    "ui_set_act_up": ("Move up", "向上移动"),
    "ui_set_act_down": ("Move down", "向下移动"),
    "ui_set_act_left": ("Move left", "向左移动"),
    "ui_set_act_right": ("Move right", "向右移动"),
    "ui_set_act_fire": ("Fire / jump", "开火 / 跳伞"),
    "ui_set_act_reload": ("Reload", "换弹"),
    "ui_set_act_take": ("Take weapon", "拾取武器"),
    "ui_set_act_treat": ("Treat", "治疗"),
    "ui_set_act_teleport": ("Teleport", "闪现"),
    "ui_set_act_up1": ("Upgrade 1", "升级 1"),
    "ui_set_act_up2": ("Upgrade 2", "升级 2"),
    "ui_set_act_up3": ("Upgrade 3", "升级 3"),
    "ui_set_act_music": ("Sound on / off", "声音开关"),
    "ui_set_fullscreen": ("Fullscreen", "全屏"),
    "ui_set_ui_scale": ("Interface scale", "界面缩放"),
    "ui_set_stats": ("Frame statistics", "帧率统计"),
    "ui_set_shake": ("Screen shake", "屏幕震动"),
    "ui_set_flash": ("Reduced flashing", "减少闪烁"),
    "ui_set_gas": ("Gas pattern and ring", "毒气条纹与边界环"),
    "ui_set_text": ("HUD text size", "战斗文字大小"),
    "ui_on": ("On", "开"),
    "ui_off": ("Off", "关"),
}

TIPS = {
    # Match banners; 7 and 8 name the fallen role, 9 the shooter and then the victim.
    "tips_1": ("Pick your landing spot and jump!", "选择落点，准备跳伞！"),
    "tips_2": ("You landed! Grab a weapon!", "成功着陆，快去捡枪！"),
    "tips_3": ("Supply boxes have dropped!", "补给箱已空投！"),
    "tips_4": ("A new safe zone is marked. Move in!", "新的安全区已出现，请尽快进入！"),
    "tips_5": ("The poison gas is spreading!", "毒气正在扩散！"),
    "tips_6": ("Air strike incoming! Leave the red zone!", "轰炸来袭，快离开轰炸区！"),
    "tips_7": ("%s was lost in the gas", "%s 倒在了毒气中"),
    "tips_8": ("%s was caught in the air strike", "%s 被轰炸击倒"),
    "tips_9": ("%s knocked out %s", "%s 击败了 %s"),
    # Attribute upgrades (1 damage, 2 defence, 3 speed, 4 critical chance), filled with the value.
    "att_1": ("Damage +%d%%", "伤害 +%d%%"),
    "att_2": ("Defense +%d%%", "防御 +%d%%"),
    "att_3": ("Speed +%d%%", "移速 +%d%%"),
    "att_4": ("Crit +%d%%", "暴击 +%d%%"),
    "huifuxueliang": ("+%d HP", "生命 +%d"),
    # Counters.
    "ji": ("Lv.%d", "%d级"),
    "miao": ("%ds", "%d秒"),
    "cunhuorenshu": ("%d alive", "存活 %d"),
    # Gas and minimap.
    "duqidaojishi": ("Gas closes in", "毒气倒计时"),
    "duqizhengzaikuosan": ("Gas is spreading!", "毒气正在扩散"),
    "anquanqu": ("Safe zone", "安全区"),
    "wuchuketao": ("Nowhere to run!", "无处可逃！"),
    "hongzhaqu": ("Strike zone", "轰炸区"),
}


def table(entries, lang):
    """key -> text for "en" or "zh", keys in the order written above."""
    i = 0 if lang == "en" else 1
    return {k: v[i] for k, v in entries.items()}

# The desktop host's own overlays (stand-ins for the phone's advertisements and back-key dialog).
HOST = {
    "host_ad_title": ("Advertisement", "广告"),
    "host_ad_body": ("A word from our sponsors.", "来自赞助商的消息。"),
    "host_close": ("Close", "关闭"),
    "host_video_title": ("Rewarded video", "奖励视频"),
    "host_video_countdown": ("Reward in %d", "%d秒后获得奖励"),
    "host_skip": ("Skip", "跳过"),
    "host_quit_title": ("Quit Stormcircuit?", "退出游戏？"),
    "host_quit": ("Quit", "退出"),
    "host_stay": ("Stay", "继续游戏"),
    # The bar over a match played again in a window.
    "host_replay_speed": ("Replay  %dx", "回放  %d倍速"),
    "host_replay_paused": ("Replay  Paused", "回放  已暂停"),
    "host_replay_keys": ("Space pause · 1 2 4 speed · Esc back",
                         "空格 暂停 · 1 2 4 速度 · Esc 返回"),
    "host_replay_keys_pad": ("Start pause · LB RB speed · B back",
                             "开始键 暂停 · 左肩键 右肩键 速度 · B 返回"),
    "host_replay_refused": ("Cannot watch the last match: %s", "无法观看上一场比赛：%s"),
    "host_replay_unreadable": ("its file cannot be read", "回放文件无法读取"),
    "host_replay_damaged": ("its file is damaged", "回放文件已损坏"),
    "host_replay_other_version": ("another version of the game recorded it",
                                  "它由其他版本的游戏录制"),
    "host_replay_other_files": ("it was recorded with other game files", "录制时的游戏文件不同"),
    "host_replay_other_map": ("its map has changed or cannot be read", "它的地图已更改或无法读取"),
}
STRINGS.update(HOST)

# The match's own prompts: the controls hint of the first match (each action beside its key) and
# the death notice.
MATCH_HELP = {
    "ui_keys_title": ("Controls", "操作说明"),
    "ui_key_move": ("Move", "移动"),
    "ui_key_fire": ("Fire", "射击"),
    "ui_key_reload": ("Reload", "换弹"),
    "ui_key_weapon": ("Take weapon", "拾取武器"),
    "ui_key_treat": ("Treat", "治疗"),
    "ui_key_teleport": ("Teleport", "闪现"),
    "ui_key_jump": ("Jump (plane)", "跳伞"),
    "ui_key_upgrade": ("Upgrade choice", "选择强化"),
    "ui_key_music": ("Music", "音乐"),
    "ui_key_leave": ("Leave", "离开"),
    # Key caps: a controller's buttons (and the mouse's) as a player names them; the letters A B
    # X Y, the d-pad's arrows and the keyboard's names are printed on the keys and stay.
    "ui_cap_leftstick": ("L stick", "左摇杆"),
    "ui_cap_leftstick_press": ("LS", "左摇杆键"),
    "ui_cap_rightstick_press": ("RS", "右摇杆键"),
    "ui_cap_leftshoulder": ("LB", "左肩键"),
    "ui_cap_rightshoulder": ("RB", "右肩键"),
    "ui_cap_righttrigger": ("RT", "右扳机"),
    "ui_cap_start": ("Start", "开始键"),
    "ui_cap_back": ("Back", "返回键"),
    "ui_cap_mouse_right": ("RMB", "鼠标右键"),
    # Filled with the killer's name, then the weapon's.
    "ui_death_by": ("Knocked out by %s with the %s", "被 %s 用%s击倒"),
    # When the shooter or the weapon is not known: the one that is, or neither.
    "ui_death_by_role": ("Knocked out by %s", "被 %s 击倒"),
    "ui_death_by_weapon": ("Knocked out by a %s", "被%s击倒"),
    "ui_death_shot": ("Knocked out by a shot", "被击倒"),
    "ui_death_gas": ("Knocked out by the poison gas", "倒在了毒气中"),
    "ui_death_strike": ("Knocked out by an air strike", "被轰炸击倒"),
    # Watching the match after the death, filled with the watched role's name.
    "ui_watching": ("Spectating %s", "正在观战 %s"),
    "ui_watch_continue": ("Continue", "继续"),
}
STRINGS.update(MATCH_HELP)

# The navigation hub's notice when a screen cannot be built from its files; filled with the fault
# as the log names it (the file and what is wrong with it).
HUB = {
    "ui_screen_unopened": ("This screen cannot open: %s", "无法打开此界面：%s"),
}
STRINGS.update(HUB)

# The recap beside the end panel (the map of the match and its timeline) and the career screen's
# plots of the last matches.
RECAP = {
    "ui_recap_title": ("Your match", "本局回顾"),
    "ui_recap_landing": ("Landing", "落地"),
    "ui_recap_route": ("Route", "路线"),
    "ui_recap_kill": ("Kill", "击败"),
    "ui_recap_death": ("Knocked out", "倒下"),
    "ui_recap_circle": ("Safe zone", "安全区"),
    "ui_recap_kills": ("Kills", "击败"),
    # Filled with the whole damage taken in the match.
    "ui_recap_damage": ("Damage taken: %d", "所受伤害：%d"),
    # Filled with the number of matches the plots show.
    "ui_plot_rank": ("Rank in the last %d matches", "最近%d场的排名"),
    "ui_plot_kills": ("Kills in the last %d matches", "最近%d场的击败数"),
    "ui_plot_rank_one": ("Rank in the last match", "最近一场的排名"),
    "ui_plot_kills_one": ("Kills in the last match", "最近一场的击败数"),
    "ui_plot_oldest": ("oldest", "最早"),
    "ui_plot_newest": ("newest", "最近"),
    "ui_plot_empty": ("Play a match and your rank and kills show here",
                      "完成一场比赛后，这里会显示你的排名和击败数"),
}
STRINGS.update(RECAP)

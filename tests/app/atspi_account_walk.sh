#!/usr/bin/env bash
# Walks the account, administration and WeChat screens of the fresh app by its accessibility
# tree, signed in as the demo administrator, and prints each screen's tree: first in English,
# then again after choosing Chinese in the language chooser. Runs inside atspi_session.sh:
#   tests/app/atspi_session.sh tests/app/atspi_account_walk.sh
set -eu
. "$(dirname "$0")/atspi_walk_steps.sh"

agree_and_sign_in "admin@demo.orvane.test"
wait_for "push button:Show navigation" 30
sleep 2

# Names in the language of the walk: English, then Chinese.
walk() {
  local lang=$1
  declare -A t
  if [ "$lang" = en ]; then
    t=([nav]="Show navigation" [account]="Account" [profile]="Profile" [password]="Change password"
       [usage]="Usage" [theme]="Theme" [language]="Language" [delete]="Delete account" [back]="Back"
       [cancel]="Cancel" [admin]="Admin" [new]="New user" [role]="Role" [actions]="Actions for member"
       [reset]="Reset password" [changeRole]="Change role" [remove]="Delete" [wechat]="WeChat"
       [connect]="Connect WeChat" [disconnect]="Disconnect" [qr]="WeChat connection QR code"
       [connected]="Connected")
  else
    t=([nav]="显示导航" [account]="账户" [profile]="个人资料" [password]="修改密码"
       [usage]="用量" [theme]="主题" [language]="语言" [delete]="注销账户" [back]="返回"
       [cancel]="取消" [admin]="管理" [new]="新建用户" [role]="角色" [actions]="member@"
       [reset]="重置密码" [changeRole]="更改角色" [remove]="删除" [wechat]="微信"
       [connect]="连接微信" [disconnect]="断开连接" [qr]="微信连接二维码" [connected]="已连接")
  fi
  # The Chinese walk starts on the hub, where the language was chosen ("账户" would also
  # match the hub's "注销账户").
  if [ "$lang" = en ]; then
    click "push button:${t[nav]}"; sleep 1.5
    click "push button:${t[account]}"
  fi
  wait_for "push button:${t[profile]}"
  show "$lang hub"
  click "push button:${t[profile]}"; show "$lang profile" 2.5; click "push button:${t[back]}"; sleep 1
  click "push button:${t[password]}"; show "$lang password" 2; click "push button:${t[back]}"; sleep 1
  click "push button:${t[usage]}"; show "$lang usage" 2.5; click "push button:${t[back]}"; sleep 1
  click "push button:${t[theme]}"; show "$lang theme chooser"; xdotool key Escape; sleep 1
  click "push button:${t[language]}"; show "$lang language chooser"; xdotool key Escape; sleep 1
  click "push button:${t[delete]}"; show "$lang delete confirmation"; click "push button:${t[cancel]}"; sleep 1

  click "push button:${t[nav]}"; sleep 1.5
  click "push button:${t[admin]}"
  wait_for "push button:${t[actions]}"
  show "$lang admin"
  click "push button:${t[new]}"; show "$lang admin create"
  click "combo box:${t[role]}"; show "$lang admin create role list"
  xdotool key Escape; sleep 0.8; xdotool key Escape; sleep 1
  click "push button:${t[actions]}"; show "$lang admin row menu" 1
  click "menu item:${t[changeRole]}"; show "$lang admin role"; xdotool key Escape; sleep 1
  click "push button:${t[actions]}"; sleep 1; click "menu item:${t[reset]}"; show "$lang admin reset"
  xdotool key Escape; sleep 1
  click "push button:${t[actions]}"; sleep 1; click "menu item:${t[remove]}"; show "$lang admin delete"
  click "push button:${t[cancel]}"; sleep 1
  click "push button:${t[back]}"; sleep 1.5

  click "push button:${t[nav]}"; sleep 1.5
  click "push button:${t[wechat]}"
  wait_for "push button:${t[connect]}"
  show "$lang wechat disconnected"
  click "push button:${t[connect]}"
  wait_for ":${t[qr]}"
  show "$lang wechat scanning" 0.3
  wait_for ":${t[connected]}" 30
  show "$lang wechat ready"
  click "push button:${t[disconnect]}"; show "$lang wechat disconnect"
  click "push button:${t[cancel]}"; sleep 1
}

walk en
click "push button:Show navigation"; sleep 1.5
click "push button:Account"; sleep 1.5
click "push button:Language"; sleep 1
click "radio button:中文"; sleep 2
walk zh

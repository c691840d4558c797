; The setup program's and the uninstaller's own texts (Japanese). A message
; may name a variable; it is filled in when the message is shown.

LangString WELCOME_TEXT ${LANG_JAPANESE} "${NEMUSUZU_PRODUCT_NAME} (バージョン ${VERSION}) をこのコンピューターにインストールします。すべてのユーザーのスタート メニューに「ねむ鈴」を追加します。$\r$\n$\r$\nねむ鈴を実行中の場合は、終了してから続けてください。$\r$\n$\r$\n続けるには [次へ] をクリックしてください。"
LangString OPTIONS_TITLE ${LANG_JAPANESE} "オプション"
LangString OPTIONS_SUBTITLE ${LANG_JAPANESE} "追加の設定を選んでください。"
LangString OPTIONS_DESKTOP ${LANG_JAPANESE} "デスクトップにショートカットを作る(&D)"

LangString MSG_NEWER_INSTALLED ${LANG_JAPANESE} "より新しいバージョン ($RecordedVersion) の ねむ鈴 がインストールされています。$\r$\nこのバージョン (${VERSION}) はインストールできません。何も変更していません。"
LangString MSG_IN_USE ${LANG_JAPANESE} "ねむ鈴 のファイル ($InUseFile) が使用中のため、インストールを中止しました。何も変更していません。$\r$\nねむ鈴 を終了してから、もう一度実行してください。"
LangString MSG_WRITE_FAILED ${LANG_JAPANESE} "ファイルを書き込めなかったため、インストールを中止しました。インストール済みのねむ鈴はそのまま残っています。$\r$\n($INSTDIR)"
LangString MSG_BAD_FOLDER ${LANG_JAPANESE} "インストール先のフォルダー ($GivenFolder) は使えません。何も変更していません。$\r$\n存在するドライブ上の絶対パス (例: D:\Tools\Nemusuzu) を指定してください。ドライブのルート、Windows フォルダー、ファイルは指定できません。/D= はコマンド ラインの最後に置いてください。"
LangString MSG_FOREIGN_FILES ${LANG_JAPANESE} "インストール先のフォルダー ($INSTDIR) には、ねむ鈴 のものではない同じ名前のファイル ($InUseFile) があります。上書きしないよう、インストールを中止しました。何も変更していません。$\r$\n別のフォルダーを指定してください。"
LangString MSG_BUSY ${LANG_JAPANESE} "ねむ鈴 の別のセットアップ (インストールまたはアンインストール) が実行中です。何も変更していません。$\r$\nそれが終わってから、もう一度実行してください。"
LangString MSG_OTHER_INSTALLER ${LANG_JAPANESE} "${NEMUSUZU_PRODUCT_NAME} は Windows Installer パッケージ (Nemusuzu-<バージョン>.msi) でインストールされています。何も変更していません。$\r$\nセットアップ プログラムに切り替えるには、先に「アプリと機能」からアンインストールしてください。"

LangString UN_MSG_IN_USE ${LANG_JAPANESE} "ねむ鈴 のファイル ($InUseFile) が使用中のため、アンインストールを中止しました。何も変更していません。$\r$\nねむ鈴 を終了してから、もう一度実行してください。"
LangString UN_MSG_NOT_THE_INSTALL ${LANG_JAPANESE} "このアンインストーラーは、インストール済みの ねむ鈴 のフォルダーにありません。何も削除していません。$\r$\nアンインストールは「アプリと機能」から実行してください。"

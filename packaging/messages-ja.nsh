; The setup program's own texts (Japanese). A message may name a variable;
; it is filled in when the message is shown. What the package says (a
; refused folder, for one) the package shows itself.

LangString WELCOME_TEXT ${LANG_JAPANESE} "${NEMUSUZU_PRODUCT_NAME} (バージョン ${NEMUSUZU_VERSION}) をこのコンピューターにインストールします。すべてのユーザーのスタート メニューに「${NEMUSUZU_SHORTCUT_NAME}」を追加します。$\r$\n$\r$\nインストールは Windows インストーラーが行います。インストール済みの場合は、同じフォルダーで更新または修復します。$\r$\n$\r$\n続けるには [次へ] をクリックしてください。"
LangString OPTIONS_TITLE ${LANG_JAPANESE} "オプション"
LangString OPTIONS_SUBTITLE ${LANG_JAPANESE} "追加の設定を選んでください。"
LangString OPTIONS_DESKTOP ${LANG_JAPANESE} "デスクトップにショートカットを作る(&D)"
LangString FINISH_TEXT ${LANG_JAPANESE} "${NEMUSUZU_PRODUCT_NAME} をインストールしました。$\r$\n$\r$\nアンインストールは「アプリと機能」から行えます。"

LangString DETAIL_RUNNING ${LANG_JAPANESE} "Windows インストーラーでインストールしています... (ログ: $Log)"
LangString DETAIL_RESTART ${LANG_JAPANESE} "インストールを終えるには、コンピューターの再起動が必要です。"

LangString MSG_NOT_ELEVATED ${LANG_JAPANESE} "${NEMUSUZU_PRODUCT_NAME} のインストールには管理者の権限が必要です。何も変更していません。$\r$\n管理者として実行してください。"
; The package's launch condition shows the same text.
LangString MSG_NEWER_INSTALLED ${LANG_JAPANESE} "${NEMUSUZU_NEWER_VERSION_MESSAGE}"
LangString MSG_LINE_TOO_LONG ${LANG_JAPANESE} "コマンド ラインが長すぎます。何も変更していません。"
LangString MSG_BAD_FOLDER_SWITCH ${LANG_JAPANESE} "/D= のフォルダーをそのまま受け取れません。何も変更していません。$\r$\n/D= はコマンド ラインの最後に、引用符なしで置いてください (空白を含むフォルダーも引用符で囲みません)。"
LangString MSG_BAD_LOG_SWITCH ${LANG_JAPANESE} "/LOG= のファイルをそのまま受け取れません。何も変更していません。$\r$\nドライブ名から始まる完全なパスを指定してください。空白を含むときは /LOG=$\"パス$\" と書きます。"
LangString MSG_NO_LOG_FOLDER ${LANG_JAPANESE} "/LOG= のファイルを置くフォルダーがありません。何も変更していません。$\r$\nフォルダーを作ってから、もう一度実行してください。"
LangString MSG_UNKNOWN_SWITCH ${LANG_JAPANESE} "コマンド ラインに知らないスイッチ、または矛盾するスイッチがあります。何も変更していません。"
LangString MSG_USAGE ${LANG_JAPANESE} "使い方: /S (表示なし)、/DESKTOP (デスクトップのショートカットを作る)、/NODESKTOP (削除する)、/LOG=ファイル (詳細ログ)、/D=フォルダー (最後に置く)"
LangString MSG_FOLDER_NOT_OURS ${LANG_JAPANESE} "$APPDATA\${NEMUSUZU_DATA_FOLDER} のフォルダーを保護できなかったため、インストールを中止しました。何も変更していません。"
LangString MSG_EXTRACT_FAILED ${LANG_JAPANESE} "インストール パッケージを一時フォルダーに書き込めなかったため、インストールを中止しました。何も変更していません。"
LangString MSG_NO_MSIEXEC ${LANG_JAPANESE} "Windows インストーラー ($SYSDIR\msiexec.exe) を起動できませんでした。何も変更していません。"
LangString MSG_PACKAGE_FAILED ${LANG_JAPANESE} "インストールできませんでした (Windows インストーラーの終了コード $ExitCode)。$\r$\n詳しくはログをご覧ください: $Log"
